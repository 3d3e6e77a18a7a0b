#pragma once
// The panel beside the shell row: the current shell's stars, rarity and
// combat values (ShellLevelUI), its fragments against the price of the next
// star with the upgrade button (ShellFragCountText), and at the top level
// the sale of spare fragments for the rarity's currency (SellShellButton).
// Each follows the row's current shell and the player document's "shell"
// key. Refusals the device can judge (an unowned shell, too few coins or
// fragments) are decided before anything is sent; the server decides the rest.
#include <string>
#include <vector>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"
#include "vocab/ExplosionObjectType.h"
#include "vocab/EnumText.h"

namespace game {

#define GAME_SHELL_UPGRADEABLE_PROPERTIES(X) \
    X(ShellDamage, 0) \
    X(ExtraDamage, 1) \
    X(CritRate, 2) \
    X(ArmorPiercing, 3) \
    X(MaxAP, 4) \
    X(SuckRate, 5)
GAME_DECLARE_ENUM(ShellUpgradeableProperty, int32_t, GAME_SHELL_UPGRADEABLE_PROPERTIES)

class ShellFragCountText;
class SellShellButton;

// A "shell"-key listener that also refreshes when enabled and on every
// change of the row's current shell while enabled.
class CurrentShellListener : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return "shell"; }
    void OnEnable() override;
    void OnDisable() override;

protected:
    ExplosionObjectType Current() const;
    bool Owned() const;

private:
    engine::Subscription changed_;
};

class ShellLevelUI : public CurrentShellListener {
public:
    void OnPropertyChanged(const JsonValue& n) override;
    // A centred alert of the property's value at every level, the shell's own
    // level in brackets; nothing for a shell the player does not own.
    void ShowUpgradeableInfo(ShellUpgradeableProperty p);
    // The alert's text; empty when nothing is shown.
    std::string UpgradeableInfoText(ShellUpgradeableProperty p) const;

    void OnShowExtraDamageInfoClick() { ShowUpgradeableInfo(ShellUpgradeableProperty::ShellDamage); }
    void OnShowExtraPerDamageInfoClick() { ShowUpgradeableInfo(ShellUpgradeableProperty::ExtraDamage); }
    void OnShowCritRateInfoClick() { ShowUpgradeableInfo(ShellUpgradeableProperty::CritRate); }
    void OnShowAPInfoClick() { ShowUpgradeableInfo(ShellUpgradeableProperty::ArmorPiercing); }
    void OnShowMaxAPInfoClick() { ShowUpgradeableInfo(ShellUpgradeableProperty::MaxAP); }
    void OnShowSuckRateInfoClick() { ShowUpgradeableInfo(ShellUpgradeableProperty::SuckRate); }

    std::vector<engine::Handle<engine::Image>> stars;
    engine::Handle<engine::Text> rarityText;
    engine::Handle<engine::Text> extraDamageText;
    engine::Handle<engine::Text> extraPerDamageText;
    engine::Handle<engine::Text> critRateText;
    engine::Handle<engine::Text> extraAPText;
    engine::Handle<engine::Text> maxAPText;
    engine::Handle<engine::Text> suckRateText;
    engine::Handle<engine::Text> rangeText;
    engine::Handle<ShellFragCountText> shellfragCountText;
    engine::Color yellowColor{1.0f, 213.0f / 255.0f, 0.0f, 1.0f};
    engine::Color deepColor{75.0f / 255.0f, 75.0f / 255.0f, 75.0f / 255.0f, 1.0f};
};

class ShellFragCountText : public CurrentShellListener {
public:
    void Refresh() override;
    void OnPropertyChanged(const JsonValue& n) override;
    void OnShellLevelChanged(int level);
    void OnUpgradeShellButtonClick();

    void Awake() override;

    engine::Handle<engine::Text> fragCountText;
    engine::Handle<engine::Button> upgradeStarButton;
    engine::Handle<SellShellButton> sellShellButton;
    engine::Handle<engine::Text> upgradeStarCoinCostCount;

    ExplosionObjectType shellType = ExplosionObjectType::SS;
    int shellLevel = 0;
    int upgradeCostCoincount = 0;
    int shellFCount = 0;

private:
    ClickBinding upgrade_;
};

class SellShellButton : public TEngineBehaviour {
public:
    void OpenSell(ExplosionObjectType shellType);
    void OnButtonClick();
    // The confirmation of selling c fragments while holding `have`.
    std::string SaleQuery(int c, int have) const;

    void Awake() override;

    engine::Handle<engine::Text> sellCountText;
    engine::Handle<engine::Image> currencyIcon;

    ExplosionObjectType shellType = ExplosionObjectType::SS;
    int getCurrencyCount = 0;
    std::string currencyType;

private:
    ClickBinding click_;
};

}  // namespace game
