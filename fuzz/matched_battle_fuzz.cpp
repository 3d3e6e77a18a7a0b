// The texts a battle host and its account server hand each other fed
// arbitrary bytes: the first byte picks the vouch or the report reader;
// each reads a text whole within its bounds or refuses it, and a vouch that
// reads writes back to one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Debug.h"
#include "wire/battle/MatchedBattle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        const auto vouch = game::MatchedBattle::ReadMatchedVouch(text);
        if (!vouch) return 0;
        const auto again =
            game::MatchedBattle::ReadMatchedVouch(game::MatchedBattle::WriteVouch(vouch->players, vouch->setting));
        if (!again || again->players.size() != vouch->players.size() || !(again->setting == vouch->setting))
            std::abort();
        for (const auto& p : vouch->players) (void)p.Accepts("password");
    } else {
        const auto rows = game::MatchedBattle::ReadReport(text);
        if (!rows) return 0;
        const auto again = game::MatchedBattle::ReadReport(game::MatchedBattle::WriteReport(*rows));
        if (!again || again->size() != rows->size()) std::abort();
    }
    return 0;
}
