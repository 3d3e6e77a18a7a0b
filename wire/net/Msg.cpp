/*
 * Expands the message list into a constant table and builds, at compile time, a second array of
 * pointers to its entries sorted by id. Find runs a binary search over those pointers, and both
 * flag queries go through Find, so an unknown id answers false to either.
 */
#include "wire/net/Msg.h"

#include <algorithm>
#include <array>

namespace game {

namespace {
constexpr MsgInfo kMsgs[] = {
#define GAME_ACCOUNT_MSG_ENTRY(name, id, user, nolog) MsgInfo{#name, id, user, nolog},
    GAME_ACCOUNT_MSG_LIST(GAME_ACCOUNT_MSG_ENTRY)
#undef GAME_ACCOUNT_MSG_ENTRY
};

// Ids in ascending order for the look-up; the table itself keeps its groups.
constexpr auto kSorted = [] {
    std::array<const MsgInfo*, std::size(kMsgs)> sorted{};
    for (size_t i = 0; i < std::size(kMsgs); ++i) sorted[i] = &kMsgs[i];
    std::sort(sorted.begin(), sorted.end(), [](const MsgInfo* a, const MsgInfo* b) { return a->id < b->id; });
    return sorted;
}();
}  // namespace

std::span<const MsgInfo> Msg::All() { return kMsgs; }

const MsgInfo* Msg::Find(uint16_t id) {
    auto it =
        std::lower_bound(kSorted.begin(), kSorted.end(), id, [](const MsgInfo* m, uint16_t v) { return m->id < v; });
    // lower_bound stops at the first id not below the one asked for: 5 lands on ACCOUNT_LOGIN
    // (11), so equality must be checked too.
    return it != kSorted.end() && (*it)->id == id ? *it : nullptr;
}

bool Msg::IsControlledByUser(uint16_t id) {
    const MsgInfo* m = Find(id);
    return m && m->controlledByUser;
}

bool Msg::IsDontLog(uint16_t id) {
    const MsgInfo* m = Find(id);
    return m && m->dontLog;
}

}  // namespace game
