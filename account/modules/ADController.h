#pragma once
// The one advertising facade of the lobby features: it asks the registered
// ad modules, in registration order, whether an advertisement of a kind is
// ready, has the first ready one show it, and hands the end of the playback
// to the caller's callback exactly once. A later ShowAD replaces a callback
// still pending, so of two overlapping requests only the second is told.
//
// The state is per world; modules are registered for the whole run and
// never removed (each must live as long as the app).
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/BaseBehaviour.h"

namespace game {

class BaseADModule;

enum class ADType : int32_t {
    Interstitial = 0,
    RewardedVedio = 1,
};

// (kind, showed): showed is true when the player watched it through.
using OnShowADFinished = std::function<void(ADType, bool)>;

class ADController : public BaseBehaviour {
public:
    static ADController* instance(engine::World& world);

    // The player's remove_ad flag; callers give the bonus without an
    // advertisement when it is set.
    static bool ADsRemoved(engine::World& world);
    // Registers the module with the facade of its world.
    static void AddAdModule(BaseADModule& adModule);
    static const std::vector<engine::Handle<BaseADModule>>& adControllers(engine::World& world);

    static bool IfAdReady(engine::World& world, ADType adType);
    // The callback, when given, becomes the pending one; false when no
    // module is ready (the callback then stays pending).
    static bool ShowAD(engine::World& world, ADType adType, OnShowADFinished cb = {});
    // A module's report that a playback ended: runs the pending callback
    // once and clears it.
    static void OnAdFnished(engine::World& world, ADType adType, bool showed);

    // for a test panel
    void TestIfRewardAdLoaded();
    void TestIfInterstitialAdLoaded();
    void TestRewardAD();
    void TestInterstitialAD();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
