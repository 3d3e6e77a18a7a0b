/*
 * Routes advertisement requests to whichever registered module is ready. ShowAD parks the caller's
 * callback in the world's State and starts a module; when the playback ends, OnAdFnished takes the
 * callback out and runs it. The static methods work on that State alone, so they need no
 * ADController component to be awake.
 */
#include "account/modules/ADController.h"

#include "account/modules/BaseADModule.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

struct State {
    engine::Handle<ADController> instance;
    // In registration order, which is also the order of preference. Entries are handles, so a
    // destroyed module stays in the list as an empty one that ReadyModule skips.
    std::vector<engine::Handle<BaseADModule>> modules;
    OnShowADFinished pending;
};

State& S(engine::World& world) { return engine::WorldLocal<State>::In(world); }

// The first registered module still alive that has one ready.
BaseADModule* ReadyModule(engine::World& world, ADType adType) {
    for (const auto& handle : S(world).modules)
        if (BaseADModule* m = handle.get(); m && m->IfAdReady(adType)) return m;
    return nullptr;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

ADController* ADController::instance(engine::World& world) { return S(world).instance.get(); }

// Answers false while the player's main data is not there yet, without reading the flag.
bool ADController::ADsRemoved(engine::World& world) {
    const PlayerData& data = PlayerData::In(world);
    return data.MainData() && data.GetBool("remove_ad");
}

void ADController::AddAdModule(BaseADModule& adModule) { S(adModule.entity().world()).modules.emplace_back(&adModule); }

const std::vector<engine::Handle<BaseADModule>>& ADController::adControllers(engine::World& world) {
    return S(world).modules;
}

bool ADController::IfAdReady(engine::World& world, ADType adType) { return ReadyModule(world, adType) != nullptr; }

bool ADController::ShowAD(engine::World& world, ADType adType, OnShowADFinished cb) {
    // Stored before the module starts, so a module that reports the end from inside its own ShowAD
    // still finds it. A call without a callback leaves an earlier pending one in place.
    if (cb) S(world).pending = std::move(cb);
    BaseADModule* module = ReadyModule(world, adType);
    // False also when the ready module declines to start; the callback stays pending then too.
    return module && module->ShowAD(adType);
}

void ADController::OnAdFnished(engine::World& world, ADType adType, bool showed) {
    // Cleared before the call, so a callback that shows another
    // advertisement keeps the callback it gives.
    State& s = S(world);
    OnShowADFinished cb = std::move(s.pending);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    s.pending = nullptr;
    if (cb) cb(adType, showed);
}

void ADController::TestIfRewardAdLoaded() {
    if (const auto& log = DLoger::S())
        log->L(std::string("IfAdLoaded:") + TrueFalse(IfAdReady(entity().world(), ADType::RewardedVedio)));
}

void ADController::TestIfInterstitialAdLoaded() {
    if (const auto& log = DLoger::S())
        log->L(std::string("IfInterADLoaded:") + TrueFalse(IfAdReady(entity().world(), ADType::Interstitial)));
}

// Passes no callback, so the end of this playback goes to whichever request is still pending, if
// there is one.
void ADController::TestRewardAD() {
    if (const auto& log = DLoger::S()) log->L("测试播放广告");
    ShowAD(entity().world(), ADType::RewardedVedio);
}

void ADController::TestInterstitialAD() {
    if (const auto& log = DLoger::S()) log->L("测试插屏广告播放");
    ShowAD(entity().world(), ADType::Interstitial);
}

void ADController::Awake() {
    BaseBehaviour::Awake();
    S(entity().world()).instance = this;
}

void ADController::OnDestroy() {
    State& s = S(entity().world());
    // Another controller may have woken since and taken the slot; only the current holder clears
    // it.
    if (s.instance.get() == this) s.instance = nullptr;
    BaseBehaviour::OnDestroy();
}

void RegisterADControllerTypes() { engine::ComponentRegistry::Register<ADController>("ADController"); }

}  // namespace game
