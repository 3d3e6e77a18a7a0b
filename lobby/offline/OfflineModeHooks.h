#pragma once
// Lets the developer panel switch offline mode: registers the lobby's
// offline-mode switch with DebugLogger.
namespace game {

void RegisterOfflineModeHooks();

}  // namespace game
