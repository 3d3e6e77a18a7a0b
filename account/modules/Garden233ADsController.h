#pragma once
// The advertisement module of the 233 store build: plays through the 233
// SDK in the host activity and reports every finished playback as a watched
// rewarded advertisement, since the SDK's callback carries neither the kind
// nor whether the player watched it through. Off on every other build.
#include "account/modules/BaseADModule.h"

namespace game {

class Garden233ADsController : public BaseADModule {
public:
    static Garden233ADsController* instance(engine::World& world);

    void Awake() override;
    void OnDestroy() override;

    void InitAD() override {}
    bool IfAdReady(ADType) override { return true; }
    // Starts the SDK's playback; true also without a 233 channel controller.
    bool ShowAD(ADType adType) override;
    bool EnableAdsCtrl() const override;

    // Called by the 233 controller when the host reports a playback's end.
    void OnAdPlayed();
};

}  // namespace game
