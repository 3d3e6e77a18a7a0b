/*
 * Links the ad facade to the world's DesktopAds service. Readiness and playback calls go straight
 * to the service with the kind cast to int, and the callback set in OnAwake casts it back and
 * reports to ADController.
 */
#include "account/modules/DesktopADModule.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "host/DesktopAds.h"

namespace game {
void DesktopADModule::OnAwake() {
    // A disabled module leaves the service's callback and its finishing mode untouched.
    if (!enabled) return;
    engine::World& world = entity().world();
    host::DesktopAds& ads = host::DesktopAds::In(world);
    if (finishAutomatically) ads.FinishAutomatically(true);
    // The stand-in is a service of the same world, so the world outlives it.
    ads.onFinished = [&world](int kind, bool watched) {
        ADController::OnAdFnished(world, static_cast<ADType>(kind), watched);
    };
}

void DesktopADModule::InitAD() { ++initCount; }

bool DesktopADModule::IfAdReady(ADType adType) {
    return host::DesktopAds::In(entity().world()).IsLoaded(static_cast<int>(adType));
}

bool DesktopADModule::ShowAD(ADType adType) {
    return host::DesktopAds::In(entity().world()).Show(static_cast<int>(adType));
}

void RegisterDesktopADModuleTypes() {
    engine::ComponentRegistry::Register<DesktopADModule>("DesktopADModule")
        .Field("enabled", &DesktopADModule::enabled)
        .Field("finishAutomatically", &DesktopADModule::finishAutomatically);
}

}  // namespace game
