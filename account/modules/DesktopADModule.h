#pragma once
// The ad module of the desktop build: plays through the desktop stand-in of
// the advertising SDK (host::DesktopAds) and reports each end of a playback
// to the facade. Enabled unless switched off on its template. A desktop run
// has nobody to watch: each playback then ends as watched at the next frame,
// unless a test takes the ending in hand.
#include "account/modules/BaseADModule.h"

namespace game {

class DesktopADModule : public BaseADModule {
public:
    bool enabled = true;
    bool finishAutomatically = true;
    // How many times the provider was prepared (once per login with ads).
    int initCount = 0;

    void InitAD() override;
    bool IfAdReady(ADType adType) override;
    bool ShowAD(ADType adType) override;
    bool EnableAdsCtrl() const override { return enabled; }
    void OnAwake() override;
};

}  // namespace game
