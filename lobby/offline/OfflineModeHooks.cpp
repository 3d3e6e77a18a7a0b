/*
 * Gives DebugLogger a captureless callback that writes the flag to LocalDBCtrl and saves it at
 * once.
 */
#include "lobby/offline/OfflineModeHooks.h"

#include "framework/ui/DebugLogger.h"
#include "lobby/offline/OfflineModeSwitch.h"

namespace game {

void RegisterOfflineModeHooks() {
    DebugLogger::RegisterOfflineModeSwitch([](bool notOffline) { OfflineModeSwitch::SetNotOfflineMode(notOffline); });
}

}  // namespace game
