#include "account/modules/DesktopADModule.h"

#include "engine/scene/ComponentRegistry.h"
#include "host/DesktopAds.h"

namespace game {
void DesktopADModule::OnAwake() {
    if (!enabled) return;
    host::DesktopAds& ads = host::DesktopAds::Current();
    if (finishAutomatically) ads.FinishAutomatically(true);
    ads.onFinished = [](int kind, bool watched) { ADController::OnAdFnished(static_cast<ADType>(kind), watched); };
}

void DesktopADModule::InitAD() { ++initCount; }

bool DesktopADModule::IfAdReady(ADType adType) {
    return host::DesktopAds::Current().IsLoaded(static_cast<int>(adType));
}

bool DesktopADModule::ShowAD(ADType adType) { return host::DesktopAds::Current().Show(static_cast<int>(adType)); }

void RegisterDesktopADModuleTypes() {
    engine::ComponentRegistry::Register<DesktopADModule>("DesktopADModule")
        .Field("enabled", &DesktopADModule::enabled)
        .Field("finishAutomatically", &DesktopADModule::finishAutomatically);
}

}  // namespace game
