#pragma once
// The online team fight across processes: one tankgame hosts (its own
// player sits first), five join over the network, and every tank is driven
// by its AI controller in place of a player. The host starts the match when
// all six are seated; every process prints the same result rows and ends.
#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace tankgame {

struct OnlineBattleOptions {
    bool host = false;
    std::string address = "127.0.0.1";  // the host to join
    uint16_t port = 0;
    int player = 1;      // account number: 1 the host, 2 to 6 the joiners
    std::string secret;  // the battle's shared password
    double matchSeconds = 180;
    double waitSeconds = 60;  // wall-clock bound for joining and for the match to end
    double frameRate = 60;
    uint32_t seed = 1;
};

constexpr int kOnlinePlayers = 6;
// The environment variable that carries the battle's shared password.
constexpr const char* kBattleSecretVariable = "TANKGAME_BATTLE_SECRET";

// Plays the battle to its result. Returns the exit code.
int RunOnlineBattle(engine::World& world, const OnlineBattleOptions& options);

}  // namespace tankgame
