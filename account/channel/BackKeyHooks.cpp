/*
 * Offers the back key to the channel controller, returning true only when a controller exists and
 * wants to handle the key itself.
 */
#include "account/channel/BackKeyHooks.h"

#include "account/channel/ChannelController.h"
#include "framework/core/BaseAppController.h"

namespace game {

void RegisterBackKeyHooks() {
    BaseAppController::RegisterBackKeyHandler([](engine::World& world) {
        ChannelController* channel = ChannelController::instance(world);
        if (!channel || !channel->ControlAndroidEscape()) return false;
        channel->OnAndroidEscape();
        return true;
    });
}

}  // namespace game
