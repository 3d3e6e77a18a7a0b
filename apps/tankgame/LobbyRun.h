#pragma once
// The headless lobby: boots the build's first scene against an account
// server and plays a driver script on the real scenes, as a player's
// fingers would. It prints a line for every scene entered, every view
// presented or closed and every alert text, so a script's run reads as what
// the player saw.
#include <string>
#include <vector>

#include "apps/tankgame/LobbyScript.h"
#include "apps/tankgame/ServerLogin.h"

namespace tankgame {

// Runs the commands in order in a fresh world. Returns the exit code: 0 once
// the last command is done, 1 (the reason on standard error) when a path is
// missing or inactive, no alert is open to answer, or an `until` runs out.
int RunLobbyScript(const ServerAddress& address, const std::vector<LobbyCommand>& commands);

// The same without an account server: after the build's first scene it goes
// to `scene` (the editor's, say) and plays the commands there. The editor's
// map records are printed as they are loaded and saved.
int RunSceneScript(const std::string& scene, const std::vector<LobbyCommand>& commands);

}  // namespace tankgame
