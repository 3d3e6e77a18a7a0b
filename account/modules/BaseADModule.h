#pragma once
// One advertising provider behind the facade. A module that is not enabled
// in this build disables itself when it wakes; an enabled one registers
// with the facade and prepares its provider after every application login,
// unless the player has removed the advertisements. It reports every end
// of a playback through ADController::OnAdFnished.
#include "account/modules/ADController.h"
#include "engine/core/Event.h"
#include "framework/core/BaseBehaviour.h"

namespace game {

class BaseADModule : public BaseBehaviour {
public:
    void Awake() override;
    void OnDestroy() override;

    virtual void OnAwake() {}
    virtual void InitAD() = 0;
    virtual bool IfAdReady(ADType adType) = 0;
    // Starts playing; true when started.
    virtual bool ShowAD(ADType adType) = 0;
    virtual bool EnableAdsCtrl() const = 0;

private:
    engine::Subscription loginSub_;
};

}  // namespace game
