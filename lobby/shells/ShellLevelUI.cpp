/*
 * Draws the current shell's values and offers its upgrade or the sale of its fragments. A change
 * of the row's shell or of the stored "shell" data leads to a redraw, which reads the store afresh
 * instead of the passed JSON. ShellLevelUI also refreshes the fragment counter, and the counter
 * opens the sale button at the top level. The click handlers check the local data and send
 * requests; they do not alter levels, fragments or coins themselves.
 */
#include "lobby/shells/ShellLevelUI.h"

#include <algorithm>
#include <sstream>

#include "account/modules/NetShellsInfoModule.h"
#include "data/store/PlayerData.h"
#include "data/tables/ShellInfo.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/ChooseAmountView.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SpritePoolController.h"
#include "lobby/shells/ShowShellsController.h"

namespace game {
namespace {

constexpr const char* kNone = "-";

void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.get()) t->SetText(value);
}

// Switches the component's whole entity, so everything on it appears or disappears together; null
// is ignored.
void SetShown(engine::Component* c, bool shown) {
    if (c) c->entity().SetActive(shown);
}

// A float as a short decimal number ("3", "2.5").
std::string DecimalText(float v) {
    // Stream output drops trailing zeros, where std::to_string would turn 2.5 into "2.500000".
    std::ostringstream out;
    out << v;
    return out.str();
}

// The property names and columns do not match word for word: ShellDamage reads extra_damage_arr,
// while ExtraDamage reads extra_per_damage_arr. The result refers into the row and lives no longer
// than it. Values outside the enum get the first list.
const std::vector<int32_t>& LevelsOf(const ShellPropertiesTableData& row, ShellUpgradeableProperty p) {
    switch (p) {
        case ShellUpgradeableProperty::ShellDamage: return row.extra_damage_arr;
        case ShellUpgradeableProperty::ExtraDamage: return row.extra_per_damage_arr;
        case ShellUpgradeableProperty::CritRate: return row.crit_rate_arr;
        case ShellUpgradeableProperty::ArmorPiercing: return row.ap_arr;
        case ShellUpgradeableProperty::MaxAP: return row.max_ap_arr;
        case ShellUpgradeableProperty::SuckRate: return row.suck_rate_arr;
    }
    return row.extra_damage_arr;
}

// The rarity's prices; null when the table lacks the shell or its rarity.
const ShellRarityCostTableData* RarityRowOf(engine::World& world, ExplosionObjectType shell) {
    Tables& tables = Tables::In(world);
    const auto* props = tables.ShellPropertiesRow(static_cast<int>(shell));
    return props ? tables.ShellRarityCostRow(props->rarity_int) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- current shell

void CurrentShellListener::OnEnable() {
    // The callback holds a raw this, so OnDisable drops the subscription. The Refresh after
    // subscribing catches up with changes made while the listener was disabled.
    changed_ =
        ShowShellsController::onShellChanged(entity().world()).Subscribe([this](ExplosionObjectType) { Refresh(); });
    Refresh();
}

void CurrentShellListener::OnDisable() { changed_ = {}; }

ExplosionObjectType CurrentShellListener::Current() const {
    return static_cast<ExplosionObjectType>(ShowShellsController::CurrentShellType(entity().world()));
}

bool CurrentShellListener::Owned() const { return Store().IfHasShell(Current()); }

// ---------------------------------------------------------------- level, rarity, values

void ShellLevelUI::OnPropertyChanged(const JsonValue&) {
    const ExplosionObjectType s = Current();
    ShellFragCountText* frags = shellfragCountText.get();
    // An unowned shell has no level to show: every star goes dark and each value becomes a dash.
    // The method returns before it reads the shell's stored data.
    if (!Owned()) {
        for (const auto& star : stars)
            if (engine::Image* image = star.get()) image->SetColor(deepColor);
        for (const auto* text : {&rarityText, &extraDamageText, &extraPerDamageText, &critRateText, &extraAPText,
                                 &maxAPText, &suckRateText, &rangeText})
            SetText(*text, kNone);
        if (frags) SetText(frags->fragCountText, kNone);
        return;
    }
    const int level = Store().GetShellData(s).shell_level();
    if (frags) {
        frags->shellLevel = level;
        frags->Refresh();
    }
    // Levels count from 0, so level 0 lights one star and level 2 lights three.
    for (size_t i = 0; i < stars.size(); ++i)
        if (engine::Image* image = stars[i].get())
            image->SetColor(static_cast<int>(i) <= level ? yellowColor : deepColor);
    const ShellInfo& info = ShellInfo::GetShellInfo(s);
    SetText(rarityText, Localization::Get(info.tableData->rarity));
    SetText(extraDamageText, std::to_string(info.extraDamage));
    SetText(extraPerDamageText, std::to_string(info.extraPerDamage));
    SetText(critRateText, std::to_string(info.critRate));
    SetText(extraAPText, std::to_string(info.extraAP));
    SetText(maxAPText, std::to_string(info.maxAP));
    SetText(suckRateText, std::to_string(info.suckRate));
    SetText(rangeText, DecimalText(info.range));
}

// For values 10, 20, 30 at level 1 the line below the property's name reads "10 -> [20] -> 30". An
// empty list reads "0". A level beyond the list brackets nothing.
std::string ShellLevelUI::UpgradeableInfoText(ShellUpgradeableProperty p) const {
    if (!Owned()) return {};
    const ExplosionObjectType s = Current();
    const int level = Store().GetShellData(s).shell_level();
    const std::vector<int32_t>& values = LevelsOf(*ShellInfo::GetShellInfo(s).tableData, p);
    std::string text = Localization::Get(EnumName(p)) + "\n";
    if (values.empty()) return text + "0";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += " -> ";
        const std::string v = std::to_string(values[i]);
        text += static_cast<int>(i) == level ? "[" + v + "]" : v;
    }
    return text;
}

void ShellLevelUI::ShowUpgradeableInfo(ShellUpgradeableProperty p) {
    const std::string text = UpgradeableInfoText(p);
    // Empty text stands for an unowned shell and opens no alert.
    if (!text.empty()) AlertView::ShowAlertView(text);
}

// ---------------------------------------------------------------- fragments and upgrade

void ShellFragCountText::Awake() {
    upgrade_.Bind(upgradeStarButton.get(), [this] { OnUpgradeShellButtonClick(); });
}

// Shell and level are set before the base refresh because the drawing and the click handlers work
// from these fields. An unowned shell counts as level 0.
void ShellFragCountText::Refresh() {
    shellType = Current();
    shellLevel = Owned() ? Store().GetShellData(shellType).shell_level() : 0;
    CurrentShellListener::Refresh();
}

void ShellFragCountText::OnShellLevelChanged(int level) {
    shellLevel = level;
    Refresh();
}

void ShellFragCountText::OnPropertyChanged(const JsonValue&) {
    SellShellButton* sell = sellShellButton.get();
    engine::Button* upgrade = upgradeStarButton.get();
    if (!Store().IfHasShell(shellType)) {
        SetText(fragCountText, kNone);
        SetShown(sell, false);
        return;
    }
    shellFCount = Store().GetShellData(shellType).shell_frag_count();
    // Levels above 3 have no next star: the upgrade button goes, a dash replaces the price, and
    // the sale is offered while at least one fragment is left. Seven fragments read "7/-", with
    // the 7 in green.
    if (shellLevel > 3) {
        SetShown(upgrade, false);
        SetText(fragCountText, "<color=#00ff00>" + std::to_string(shellFCount) + "</color>/-");
        SetShown(sell, shellFCount > 0);
        if (sell && shellFCount > 0) sell->OpenSell(shellType);
        return;
    }
    const ShellInfo& info = ShellInfo::GetShellInfo(shellType);
    const int need = info.UpgradeCostCount();
    const int coins = info.UpgradeCostCoinCount();
    // With 12 fragments of 20 needed the count is red and the button is disabled; at exactly 20 it
    // is green and enabled.
    const char* colour = shellFCount < need ? "<color=#ff0000>" : "<color=#00ff00>";
    SetText(fragCountText, colour + std::to_string(shellFCount) + "</color>/" + std::to_string(need));
    SetShown(upgrade, true);
    if (upgrade) upgrade->SetInteractable(shellFCount >= need);
    SetText(upgradeStarCoinCostCount, std::to_string(coins));
    // Kept for the click handler, which compares it with the player's coins.
    upgradeCostCoincount = coins;
    SetShown(sell, false);
}

void ShellFragCountText::OnUpgradeShellButtonClick() {
    if (!Store().IfHasShell(shellType)) return;
    // Too few coins do not disable the button; they are judged here, at the click, and answered
    // with an alert. Having exactly the price is enough.
    if (Store().GetInt("coin") < upgradeCostCoincount) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_NoEnoughCoin");
        return;
    }
    if (NetShellsInfoModule* module = NetShellsInfoModule::Singleton(entity().world()))
        module->RequestUpgradeShell(shellType);
}

// ---------------------------------------------------------------- sale

void SellShellButton::Awake() {
    // The button is taken from this component's own entity, not from a registered field.
    click_.Bind(GetComponent<engine::Button>(), [this] { OnButtonClick(); });
}

// Loads the price of one fragment from the shell's rarity. Without a price row the count is 0 and
// the currency empty. This must run before a click, since the sale works from the fields set here.
void SellShellButton::OpenSell(ExplosionObjectType id) {
    const ShellRarityCostTableData* row = RarityRowOf(entity().world(), id);
    shellType = id;
    getCurrencyCount = row ? row->sell_count : 0;
    currencyType = row ? row->sell_type : std::string();
    SetText(sellCountText, std::to_string(getCurrencyCount));
    if (engine::Image* icon = currencyIcon.get()) icon->SetSprite(SpritePoolController::GetSprite(currencyType));
}

std::string SellShellButton::SaleQuery(int c, int have) const {
    // Widened to 64 bits before multiplying, so a large sale cannot overflow int. Selling 3 at 50
    // each while holding 200 gives 150 and shows "200 => 350".
    const int64_t gets = int64_t{getCurrencyCount} * c;
    const std::string currency = Localization::Get(currencyType);
    return "确认出售" + std::to_string(c) + "个多余炮弹？\r\n可获得" + std::to_string(gets) + currency + "\r\n" +
           currency + "：" + std::to_string(have) + " => " + std::to_string(have + gets);
}

void SellShellButton::OnButtonClick() {
    engine::World& world = entity().world();
    const PlayerData& store = PlayerData::In(world);
    if (!store.IfHasShell(shellType)) return;
    // Balances are read for "coin" and "cube"; with another currency the confirmation counts from
    // 0.
    const int have = currencyType == "coin" ? store.GetInt("coin") : currencyType == "cube" ? store.GetInt("cube") : 0;
    const int frags = store.GetShellData(shellType).shell_frag_count();
    // Copied because OpenSell can change shellType while the dialogs are open; the request must
    // name the shell that was clicked.
    const ExplosionObjectType id = shellType;
    // Two steps come before the request: choosing an amount, then confirming the query built from
    // it. Answering no sends nothing.
    ChooseAmountView::ShowView(
        ViewCallback<int32_t>(this,
                              [this, id, have](int32_t c) {
                                  AlertView::ShowQueryView(
                                      SaleQuery(c, have),
                                      {this, [this, id, c](bool yes) {
                                           if (!yes) return;
                                           if (auto* m = NetShellsInfoModule::Singleton(entity().world()))
                                               m->RequestSellShellWithAmount(id, c);
                                       }});
                              }),
        nullptr, frags, "出售数量");
}

// Registers the handles to other objects; the star colours and the state of the current shell are
// left out and start from their header values.
void RegisterShellLevelUITypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<ShellLevelUI>("ShellLevelUI")
        .Field("stars", &ShellLevelUI::stars)
        .Field("rarityText", &ShellLevelUI::rarityText)
        .Field("extraDamageText", &ShellLevelUI::extraDamageText)
        .Field("extraPerDamageText", &ShellLevelUI::extraPerDamageText)
        .Field("critRateText", &ShellLevelUI::critRateText)
        .Field("extraAPText", &ShellLevelUI::extraAPText)
        .Field("maxAPText", &ShellLevelUI::maxAPText)
        .Field("suckRateText", &ShellLevelUI::suckRateText)
        .Field("rangeText", &ShellLevelUI::rangeText)
        .Field("shellfragCountText", &ShellLevelUI::shellfragCountText);
    ComponentRegistry::Register<ShellFragCountText>("ShellFragCountText")
        .Field("fragCountText", &ShellFragCountText::fragCountText)
        .Field("upgradeStarButton", &ShellFragCountText::upgradeStarButton)
        .Field("sellShellButton", &ShellFragCountText::sellShellButton)
        .Field("upgradeStarCoinCostCount", &ShellFragCountText::upgradeStarCoinCostCount);
    ComponentRegistry::Register<SellShellButton>("SellShellButton")
        .Field("sellCountText", &SellShellButton::sellCountText)
        .Field("currencyIcon", &SellShellButton::currencyIcon);
}

}  // namespace game
