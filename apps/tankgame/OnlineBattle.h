#pragma once
// The online team fight across processes: one tankgame hosts (its own
// player sits first), up to five join over the network, and every tank is
// driven by its AI controller in place of a player. The host starts the
// match when the players it waits for are seated, or when the wait is over,
// with AI tanks in the empty seats; every process prints the battle's
// events and the same result rows, and ends.
//
// A host started by the account server for a matched battle gets its
// players on standard input instead (vouchedPlayers): it admits exactly
// them, watches without a tank of its own, and after the result rows prints
// the machine-readable report line that the account server pays from. It
// plays the map the vouch names (a room's choice) and leaves the empty
// seats empty when the vouch keeps the AI tanks out; a map without a game
// mode ends the host before it says it is listening.
#include <cstdint>
#include <string>
#include <vector>

#include "wire/battle/MatchedBattle.h"

namespace engine {
class World;
}

namespace tankgame {

struct OnlineBattleOptions {
    bool host = false;
    std::string address = "127.0.0.1";  // the host to join
    uint16_t port = 0;
    std::string bind;    // the host's listening address (numeric IPv4); empty: loopback only
    int players = 6;     // the host starts once this many players are seated; AI tanks take the other seats
    int player = 2;      // account number: 1 the host, 2 to 6 the joiners (the host takes 1 whatever is set)
    std::string secret;  // the battle's shared password
    double matchSeconds = 180;
    double waitSeconds = 60;  // wall-clock bound for joining and for the match to end
    double frameRate = 60;
    uint32_t seed = 1;
    bool vouched = false;  // the players below come from the account server
    std::vector<game::VouchedPlayer> vouchedPlayers;
    game::MatchedBattleSetting setting;  // a matched battle's map and AI seats
};

constexpr int kOnlinePlayers = 6;
// The environment variable that carries the battle's shared password.
constexpr const char* kBattleSecretVariable = "TANKGAME_BATTLE_SECRET";

// Plays the battle to its result. Returns the exit code.
int RunOnlineBattle(engine::World& world, const OnlineBattleOptions& options);

}  // namespace tankgame
