/*
 * Shows the rewards of a finished online battle and can trade a watched advertisement for extra
 * coins. Init copies the report's figures into the labels, and PresentView brings the offer button
 * back. A press on it either requests the bonus directly, when advertisements are removed, or goes
 * through a query and then the advertisement, whose callback makes the request. Quitting loads the
 * home scene.
 */
#include "lobby/battle/GameBonusViewController.h"

#include "account/modules/ADController.h"
#include "account/modules/EconomyText.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "data/tables/TableReader.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/SceneInstance.h"
#include "lobby/home/HomeSceneController.h"
#include "wire/connection/TNetworkManager.h"

namespace game {

GameBonusViewController* GameBonusViewController::instance() { return SceneInstance<GameBonusViewController>::Get(); }

void GameBonusViewController::Awake() {
    SceneInstance<GameBonusViewController>::Set(*this);
    // The template holds an entity here, not a button, because the whole object is shown and
    // hidden; its Button is looked up for the click.
    if (engine::Entity* e = adBonuseButton.get())
        adClick_.Bind(e->GetComponent<engine::Button>(), [this] { PlayADForBonus(); });
    quitClick_.Bind(quitButton.get(), [this] { QuitGame(); });
}

int GameBonusViewController::NoneBonusLimitPlayTimes() const {
    return Tables::In(entity().world()).DefaultConfig().pvp_none_bonus_limit;
}

void GameBonusViewController::Init(const NetSimplePVPReport& report) {
    if (engine::Text* t = coinsText.get()) t->SetText(std::to_string(report.coin));
    if (engine::Text* t = expText.get()) t->SetText(std::to_string(report.exp));
    if (engine::Text* t = honorText.get()) t->SetText(std::to_string(report.honor));
}

// An accepted offer hides the button, so each new presentation has to show it again.
void GameBonusViewController::PresentView(bool present) {
    BaseView::PresentView(present);
    if (present)
        if (engine::Entity* b = adBonuseButton.get()) b->SetActive(true);
}

void GameBonusViewController::QuitGame() {
    // Set before the load, so the home scene finds the mode already chosen when it starts.
    HomeSceneController::waitMode() = HomeSceneWaitMode::SelectGameMode;
    engine::SceneManager::LoadScene(std::string(TNetworkManager::SceneName_Home));
}

void GameBonusViewController::PlayADForBonus() {
    engine::World& world = entity().world();
    // With advertisements removed there is nothing to watch: the bonus is requested without a
    // query, and the button stays.
    if (ADController::ADsRemoved(world)) {
        if (NetFreeSupplyModule* supply = NetFreeSupplyModule::Instance(world)) supply->RequestPVPADBonus();
        return;
    }
    // Checked before the query, so the player is not offered an advertisement that cannot be
    // shown.
    if (!ADController::IfAdReady(world, ADType::RewardedVedio)) {
        AlertView::ShowAlertView(kNoAdReady);
        return;
    }
    const std::string offer =
        LocalizedFormat("Alt_AD_PVPExtraCoins", std::to_string(Tables::In(world).DefaultConfig().pvp_ad_coin_bonus));
    // The answer and the end of the advertisement come later, when the view may be gone with its
    // scene. Both lambdas therefore hold a handle and test it before use.
    const engine::Handle<GameBonusViewController> self(this);
    AlertView::ShowQueryView(offer, ViewCallback<bool>(this, [self](bool confirmed) {
                                 if (!confirmed || !self) return;
                                 engine::World& w = self->entity().world();
                                 ADController::ShowAD(w, ADType::RewardedVedio, [self](ADType, bool watched) {
                                     // Only an advertisement watched through earns the bonus.
                                     if (!self || !watched) return;
                                     engine::World& in = self->entity().world();
                                     if (NetFreeSupplyModule* supply = NetFreeSupplyModule::Instance(in))
                                         supply->RequestPVPADBonus();
                                     self->rewardAdPlayed = true;
                                 });
                                 // Hidden once the offer is accepted, even if the advertisement is
                                 // then broken off; a declined offer leaves it in place.
                                 if (engine::Entity* b = self->adBonuseButton.get()) b->SetActive(false);
                             }));
}

void RegisterGameBonusViewControllerTypes() {
    BaseView::RegisterType<GameBonusViewController>("GameBonusViewController")
        .Field("coinsText", &GameBonusViewController::coinsText)
        .Field("expText", &GameBonusViewController::expText)
        .Field("honorText", &GameBonusViewController::honorText)
        .Field("adBonuseButton", &GameBonusViewController::adBonuseButton)
        .Field("nextLANGameButton", &GameBonusViewController::nextLANGameButton)
        .Field("quitButton", &GameBonusViewController::quitButton);
}

}  // namespace game
