/*
 * Turns the combo events of the kung-fu core into what the panel shows. Start subscribes one
 * handler per event in the entity's own world, and the handlers keep no state beyond what they set
 * on the images and entities. A start resets the panel, key and confirm events fill it in, and a
 * finish or the holder's death hides it.
 */
#include "presentation/hud/KongFuTankComboUI.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "framework/core/DLoger.h"
#include "roster/kongfutank/BaseKongFu.h"

namespace game {
const engine::Color KongFuTankComboUI::kWaitingColor{0.5f, 0.5f, 0.5f, 1};

void KongFuTankComboUI::Start() {
    KongFuComboEvents& e = BaseKongFu::Events(entity().world());
    subs_.push_back(e.onStartCombo.Subscribe([this](BaseKongFu& core) { OnStartCombo(core); }));
    subs_.push_back(e.onSetComboDirectKey.Subscribe([this](const std::vector<int>& k) { OnSetComboDirectKey(k); }));
    subs_.push_back(e.onSetConfirmCombo.Subscribe([this](bool ok) { OnSetConfirmCombo(ok); }));
    subs_.push_back(e.onSetEnergyMode.Subscribe([this](bool on) { OnStartSuperComboMode(on); }));
    subs_.push_back(e.onFinishComboMode.Subscribe([this] { OnFinishComboMode(); }));
    subs_.push_back(e.onKongFuHolderDead.Subscribe([this] { OnKongFuHolderDead(); }));
}

// The callbacks capture this, so their subscriptions must go before the panel does.
void KongFuTankComboUI::OnDestroy() { subs_.clear(); }

void KongFuTankComboUI::ShowSuperCombo(bool on) {
    for (const auto& r : superComboRoots)
        if (r) r->SetActive(on);
}

void KongFuTankComboUI::OnStartCombo(BaseKongFu& core) {
    if (root) root->SetActive(true);
    for (const auto& img : comboKeyImgs)
        if (img) img->SetEnabled(false);
    // Energy mode may already be on when a combo starts, so the super panels follow the core's
    // state here and do not wait for the energy event.
    ShowSuperCombo(core.EnergyMode());
    if (confirmImg) confirmImg->SetColor(kWaitingColor);
}

void KongFuTankComboUI::OnSetComboDirectKey(const std::vector<int>& keys) {
    // The list replaces the whole row: with four images and keys {2, 0}, the first two show
    // sprites 2 and 0 and the others are disabled. A key outside comboSprites hides its image, and
    // keys beyond the last image are dropped.
    for (size_t j = 0; j < comboKeyImgs.size(); ++j) {
        engine::Image* img = comboKeyImgs[j].get();
        if (!img) continue;
        const bool shown = j < keys.size() && keys[j] >= 0 && static_cast<size_t>(keys[j]) < comboSprites.size();
        img->SetEnabled(shown);
        if (shown) img->SetSprite(comboSprites[static_cast<size_t>(keys[j])].get());
    }
}

void KongFuTankComboUI::OnSetConfirmCombo(bool comboSuccess) {
    if (confirmImg) confirmImg->SetColor(comboSuccess ? engine::Color::green : engine::Color::red);
}

void KongFuTankComboUI::OnStartSuperComboMode(bool on) {
    // Switching energy mode off changes nothing here; the super panels stay until the combo
    // finishes or a new one starts without energy.
    if (!on) return;
    if (const auto& log = DLoger::S()) log->L("能量模式，打开");
    ShowSuperCombo(true);
}

void KongFuTankComboUI::OnFinishComboMode() {
    if (root) root->SetActive(false);
    ShowSuperCombo(false);
}

void RegisterKongFuTankComboUITypes() {
    engine::ComponentRegistry::Register<KongFuTankComboUI>("KongFuTankComboUI")
        .Field("root", &KongFuTankComboUI::root)
        .Field("superComboRoots", &KongFuTankComboUI::superComboRoots)
        .Field("comboKeyImgs", &KongFuTankComboUI::comboKeyImgs)
        .Field("confirmImg", &KongFuTankComboUI::confirmImg)
        .Field("comboSprites", &KongFuTankComboUI::comboSprites);
}

}  // namespace game
