#pragma once
// Won stand-alone levels whose report the account server has not
// acknowledged yet. A reply can be lost and a connection can die between the
// win and the answer; the result is the player's all the same. Each one is
// kept in the device's preferences from the win until its reply comes, so a
// restart loses nothing either, and is sent again at the next login.
//
// One is in flight at a time: the account module keeps a single action for
// the next finish reply, so a second request sent before the first reply
// would take the first one's answer.
#include <optional>
#include <string_view>
#include <vector>

#include "vocab/TankType.h"

namespace engine {
class World;
}

namespace game {

class PendingLevelResults {
public:
    struct Result {
        TankType tankType = TankType::E1;
        int index = 0;
        char state = '2';
        bool operator==(const Result&) const = default;
    };
    // The preferences key that holds them.
    static constexpr std::string_view kKey = "PendingLevelResults";

    // Keeps a result; a later result of the same level replaces the earlier one.
    static void Add(const Result& result);
    // The server answered for the level: it is no longer kept.
    static void Acknowledge(TankType tankType, int index);
    // What is kept; malformed entries of the stored text are left out (logged).
    static std::vector<Result> All();

    // Sends the kept results of the world's game again, one after another,
    // each after the reply to the one before it.
    static void SendAgain(engine::World& world);
    // From now on every login of the world's game sends the kept results again.
    static void SendAgainAtEachLogin(engine::World& world);
};

}  // namespace game
