#include "account/modules/ADController.h"

#include "account/modules/BaseADModule.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

struct State {
    engine::Handle<ADController> instance;
    std::vector<engine::Handle<BaseADModule>> modules;
    OnShowADFinished pending;
};

State& S() { return engine::WorldLocal<State>::Current(); }

// The first registered module still alive that has one ready.
BaseADModule* ReadyModule(ADType adType) {
    for (const auto& handle : S().modules)
        if (BaseADModule* m = handle.get(); m && m->IfAdReady(adType)) return m;
    return nullptr;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

ADController* ADController::instance() { return S().instance.get(); }

bool ADController::ADsRemoved() {
    const PlayerDataClass* player = PlayerData::Singleton().MainData();
    return player && PlayerData::Singleton().GetBool("remove_ad");
}

void ADController::AddAdModule(BaseADModule* adModule) {
    if (adModule) S().modules.emplace_back(adModule);
}

const std::vector<engine::Handle<BaseADModule>>& ADController::adControllers() { return S().modules; }

bool ADController::IfAdReady(ADType adType) { return ReadyModule(adType) != nullptr; }

bool ADController::ShowAD(ADType adType, OnShowADFinished cb) {
    if (cb) S().pending = std::move(cb);
    BaseADModule* module = ReadyModule(adType);
    return module && module->ShowAD(adType);
}

void ADController::OnAdFnished(ADType adType, bool showed) {
    // Cleared before the call, so a callback that shows another
    // advertisement keeps the callback it gives.
    OnShowADFinished cb = std::move(S().pending);
    S().pending = nullptr;
    if (cb) cb(adType, showed);
}

void ADController::TestIfRewardAdLoaded() {
    if (const auto& log = DLoger::S()) log->L(std::string("IfAdLoaded:") + TrueFalse(IfAdReady(ADType::RewardedVedio)));
}

void ADController::TestIfInterstitialAdLoaded() {
    if (const auto& log = DLoger::S())
        log->L(std::string("IfInterADLoaded:") + TrueFalse(IfAdReady(ADType::Interstitial)));
}

void ADController::TestRewardAD() {
    if (const auto& log = DLoger::S()) log->L("测试播放广告");
    ShowAD(ADType::RewardedVedio);
}

void ADController::TestInterstitialAD() {
    if (const auto& log = DLoger::S()) log->L("测试插屏广告播放");
    ShowAD(ADType::Interstitial);
}

void ADController::Awake() {
    BaseBehaviour::Awake();
    S().instance = this;
}

void ADController::OnDestroy() {
    if (S().instance.get() == this) S().instance = nullptr;
    BaseBehaviour::OnDestroy();
}

void RegisterADControllerTypes() { engine::ComponentRegistry::Register<ADController>("ADController"); }

}  // namespace game
