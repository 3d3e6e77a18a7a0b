#pragma once
// The player of a battle on a local host (the app's online team fight, a
// benchmark's peers): without an account server each peer sets up its own
// player store from a login reply it makes itself, with the account id,
// nickname and the battle's password that the host's admission checks.
#include <cstdint>
#include <string>

namespace game {

class LocalBattleLogin {
public:
    // False when the store refuses the reply.
    static bool SetUpPlayer(int32_t id, const std::string& nickname, const std::string& password);
};

}  // namespace game
