/*
 * Expands the account key list into a constant table and exposes it as a span.
 */
#include "wire/net/S.h"

namespace game {

namespace {
constexpr SKey kKeys[] = {
#define GAME_ACCOUNT_KEY_ENTRY(name, text) SKey{#name, text},
    GAME_ACCOUNT_KEY_LIST(GAME_ACCOUNT_KEY_ENTRY)
#undef GAME_ACCOUNT_KEY_ENTRY
};
}  // namespace

std::span<const SKey> S::All() { return kKeys; }

}  // namespace game
