#pragma once
// Starting a stand-alone level on the phone: the battle manager's server role
// with no client, playing the level as its online scene. A server already up
// only changes scene. A busy port moves the start to the next one.
#include <string>

namespace game {

class TankNetWorkManager;

inline constexpr int kStandalonePort = 2077;
// Gives up after this many busy ports rather than looping for good.
inline constexpr int kStandalonePortTries = 64;

void ApiStartClient_Standalone(TankNetWorkManager& manager, const std::string& sceneName);

}  // namespace game
