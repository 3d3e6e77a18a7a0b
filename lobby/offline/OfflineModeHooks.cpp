#include "lobby/offline/OfflineModeHooks.h"

#include "framework/ui/DebugLogger.h"
#include "lobby/offline/OfflineModeSwitch.h"

namespace game {

void RegisterOfflineModeHooks() {
    DebugLogger::RegisterOfflineModeSwitch([](bool notOffline) { OfflineModeSwitch::SetNotOfflineMode(notOffline); });
}

namespace {
// Called from a static object: every program links this layer whole-archive,
// which is what keeps the component registrations too, so the hook is in
// place before the first world runs.
const bool kHooksRegistered = (RegisterOfflineModeHooks(), true);
}  // namespace

}  // namespace game
