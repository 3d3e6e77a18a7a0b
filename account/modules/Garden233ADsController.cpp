/*
 * Joins the ad facade to the 233 channel controller. Awake puts the module into a world-local slot
 * and sets the hook for a finished playback; ShowAD starts a playback, and the hook leads through
 * OnAdPlayed back to ADController.
 */
#include "account/modules/Garden233ADsController.h"

#include "account/channel/MarketChannel.h"
#include "account/channel/StoreChannelControllers.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
engine::Handle<Garden233ADsController>& Instance(engine::World& world) {
    return engine::WorldLocal<engine::Handle<Garden233ADsController>>::In(world);
}
}  // namespace

Garden233ADsController* Garden233ADsController::instance(engine::World& world) { return Instance(world).get(); }

void Garden233ADsController::Awake() {
    BaseADModule::Awake();
    engine::World& world = entity().world();
    Instance(world) = this;
    // The hook holds a handle and tests it before the call, so a playback that ends after the
    // module is gone does nothing.
    Garden233AdFinishedHook(world) = [self = engine::Handle<Garden233ADsController>(this)] {
        if (self) self->OnAdPlayed();
    };
}

void Garden233ADsController::OnDestroy() {
    engine::World& world = entity().world();
    // Only the module still in the slot clears it. If another module's Awake has taken over,
    // destroying this one must leave the newer hook in place.
    if (Instance(world).get() == this) {
        Instance(world) = {};
        Garden233AdFinishedHook(world) = nullptr;
    }
    BaseADModule::OnDestroy();
}

bool Garden233ADsController::EnableAdsCtrl() const {
    return MarketChannel::CurrentChannel(entity().world()) == MarketChannelType::Garden233;
}

bool Garden233ADsController::ShowAD(ADType adType) {
    engine::World& world = entity().world();
    // The cast gives null both for a controller of another channel and for none at all, and then
    // no playback is started.
    if (dynamic_cast<Garden233ChannelController*>(ChannelController::instance(world)))
        Garden233ChannelController::U2J_PlayAD(world, adType == ADType::RewardedVedio);
    return true;
}

void Garden233ADsController::OnAdPlayed() {
    // The SDK tells no kind and no outcome: a finished playback counts as a
    // rewarded advertisement watched to its end.
    ADController::OnAdFnished(entity().world(), ADType::RewardedVedio, true);
}

void RegisterGarden233ADsControllerTypes() {
    engine::ComponentRegistry::Register<Garden233ADsController>("Garden233ADsController");
}

}  // namespace game
