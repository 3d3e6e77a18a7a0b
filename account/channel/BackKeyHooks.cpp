#include "account/channel/BackKeyHooks.h"

#include "account/channel/ChannelController.h"
#include "framework/core/BaseAppController.h"

namespace game {

void RegisterBackKeyHooks() {
    BaseAppController::RegisterBackKeyHandler([] {
        ChannelController* channel = ChannelController::instance();
        if (!channel || !channel->ControlAndroidEscape()) return false;
        channel->OnAndroidEscape();
        return true;
    });
}

namespace {
// Called from a static object: every program links this layer whole-archive,
// which is what keeps the component registrations too, so the hook is in
// place before the first world runs.
const bool kHooksRegistered = (RegisterBackKeyHooks(), true);
}  // namespace

}  // namespace game
