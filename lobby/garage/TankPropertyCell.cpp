/*
 * Shows the current tank's property levels and sends the player's upgrade, exchange and sell
 * requests. The panel switches on as many rows as the tank has properties and refreshes them; each
 * row works out its level within the present tank level and raises an event that makes the panel
 * redraw its level-up state. Levels are read through ReadTankLevels, a copy taken from the store
 * at each redraw or press. The button methods check the conditions, show an alert for the first
 * one that fails and otherwise only send a request; they change no level themselves. A separate
 * small effect grows a bar to a random width.
 */
#include "lobby/garage/TankPropertyCell.h"

#include "account/modules/NetTankInfoModule.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/store/TankDataClass.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/ChooseAmountView.h"
#include "framework/ui/Localization.h"
#include "framework/ui/TController.h"
#include "framework/ui/TUISize.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "lobby/playerinfo/PlayerInfoWidgets.h"

namespace game {
namespace {

// The order in which the level-up check walks the properties. A tank with fewer properties uses
// only the front part, so with a count of 5 Skill2 is left out.
constexpr TankProperty kRowOrder[] = {TankProperty::Health,       TankProperty::Armor,  TankProperty::Damage,
                                      TankProperty::InnerDefence, TankProperty::Skill1, TankProperty::Skill2};

void Show(const engine::Handle<engine::Text>& text, const std::string& content) {
    if (engine::Text* t = text.get()) t->SetText(content);
}

// The step of a property's value per level; 1 for the skills.
int Step(const TankPropertiesTableData* row, TankProperty p) {
    // Without a table row the step is 0, even for the skills.
    if (!row) return 0;
    switch (p) {
        case TankProperty::Health: return row->base_hp_d;
        case TankProperty::Armor: return row->base_armor_d;
        case TankProperty::Damage: return row->base_damage_d;
        case TankProperty::InnerDefence: return row->base_inner_defence_d;
        default: return 1;
    }
}

// The value shown for a tank the player does not own. Skills have no base value in the table, so
// they start at 0.
int Base(const TankPropertiesTableData* row, TankProperty p) {
    if (!row) return 0;
    switch (p) {
        case TankProperty::Health: return row->base_hp;
        case TankProperty::Armor: return row->base_armor;
        case TankProperty::Damage: return row->base_damage;
        case TankProperty::InnerDefence: return row->base_inner_defence;
        default: return 0;
    }
}

// upgrade_cost[level] of the tank's row; 0 past its end.
int UpgradeCost(const TankPropertiesTableData* row, int level) {
    // A missing row and a negative level also give 0. The sign is tested before the cast, since a
    // negative number would turn into a huge index.
    if (!row || level < 0 || static_cast<size_t>(level) >= row->upgrade_cost.size()) return 0;
    return row->upgrade_cost[static_cast<size_t>(level)];
}

int Diamonds(const PlayerData& store) {
    // Before the player's main data exists the balance counts as 0, so a row with a positive cost
    // shows as not affordable.
    const PlayerDataClass* player = store.MainData();
    return player ? player->diamond() : 0;
}

}  // namespace

// The property's enumeration number is the index into totals, the same one ReadTankLevels writes
// with.
int TankLevels::Total(TankProperty p) const { return totals[static_cast<int>(p)]; }

TankLevels ReadTankLevels(const PlayerData& store, TankType type) {
    TankLevels levels;
    // For a tank that is not owned the fields keep their defaults and no record is read, so
    // callers test owned before relying on the levels.
    if (!store.IfHasTank(type)) return levels;
    const TankDataClass& d = store.GetTankData(type);
    levels.owned = true;
    levels.tankLevel = d.tank_level();
    levels.components = d.components();
    levels.totals[static_cast<int>(TankProperty::Health)] = d.health();
    levels.totals[static_cast<int>(TankProperty::Armor)] = d.armor();
    levels.totals[static_cast<int>(TankProperty::Damage)] = d.damage();
    levels.totals[static_cast<int>(TankProperty::InnerDefence)] = d.inner_defence();
    levels.totals[static_cast<int>(TankProperty::Skill1)] = d.skill1();
    levels.totals[static_cast<int>(TankProperty::Skill2)] = d.skill2();
    return levels;
}

// ---------------------------------------------------------------- one row

engine::Event<const std::string&, int>& TankPropertyCell::onTankPropertyChanged(engine::World& world) {
    // One event per world, shared by its rows: a listener hears every row and tells them apart by
    // the text argument.
    return engine::WorldLocal<engine::Event<const std::string&, int>, TankPropertyCell>::In(world);
}

void TankPropertyCell::OnEnable() {
    if (!listenedState) return;  // the start step draws the first time
    Refresh();
    if (tankUnlocked) AnimateBar(static_cast<float>(propertyLevel) / kRowLevels);
}

void TankPropertyCell::OnPropertyChanged(const JsonValue&) {
    engine::World& world = entity().world();
    const TankType t = ShowSingleTankController::currentTankType(world);
    const TankPropertiesTableData* row = Tables::In(world).TankPropertiesRow(static_cast<int>(t));
    const TankLevels levels = ReadTankLevels(Store(), t);
    // These fields are set before anything is drawn, because SetUpgrardeValueText and the click
    // handler work from them and not from the local copy.
    tankUnlocked = levels.owned;
    tankLevel = levels.tankLevel;
    propertyTotalLevel = levels.Total(tankPropertiesType);
    // The stored total runs on across tank levels, and the row shows only the part gained at the
    // present one. If kRowLevels is 5, a total of 12 at tank level 2 leaves 12 - 10 = 2, drawn as
    // "2/5" with the bar at 0.4.
    propertyLevel = tankUnlocked ? propertyTotalLevel - kRowLevels * tankLevel : 0;
    const int value =
        tankUnlocked ? Store().GetTankPropertyValue(t, tankPropertiesType) : Base(row, tankPropertiesType);
    Show(valueText, std::to_string(value));
    Show(percentText, std::to_string(propertyLevel) + "/" + std::to_string(kRowLevels));
    SetUpgrardeValueText();
    AnimateBar(static_cast<float>(propertyLevel) / kRowLevels);
    // A row can be upgraded while the tank is owned and the row is not yet full. Diamonds play no
    // part here: a player who is short of them can still press the button and gets an alert from
    // OnClick.
    const bool open = tankUnlocked && propertyLevel < kRowLevels;
    Show(upgradeCostText, open ? std::to_string(GetUpgradeDiamondCost()) : "-");
    if (engine::Button* button = upgradePropertyBtn.get()) button->SetInteractable(open);
    // Raised for owned tanks only. The text joins the tank's name and the property's name; the
    // number is the level within the row, not the running total.
    if (tankUnlocked)
        onTankPropertyChanged(world).Invoke(std::string(TankTypeName(t)) + std::string(EnumName(tankPropertiesType)),
                                            propertyLevel);
}

void TankPropertyCell::SetUpgrardeValueText() {
    // The gain is shown only when the upgrade could be bought now: with a cost of 50, a balance of
    // 49 blanks it and 50 shows it. The panel calls this by itself when the diamonds change, which
    // spares the row a full redraw and a new bar animation.
    const bool affordable = tankUnlocked && propertyLevel < kRowLevels && Diamonds(Store()) >= GetUpgradeDiamondCost();
    if (!affordable) {
        Show(upgradeValueText, " ");
        return;
    }
    if (tankPropertiesType == TankProperty::Skill1 || tankPropertiesType == TankProperty::Skill2) {
        Show(upgradeValueText, "+1");
        return;
    }
    const TankType t = ShowSingleTankController::currentTankType(entity().world());
    Show(upgradeValueText,
         "+" + std::to_string(
                   Step(Tables::In(entity().world()).TankPropertiesRow(static_cast<int>(t)), tankPropertiesType)));
}

void TankPropertyCell::AnimateBar(float fraction) {
    engine::RectTransform* fg = progressFG.get();
    engine::RectTransform* bg = progressBG.get();
    TUISize* size = progressTSize.get();
    if (!fg || !bg || !size) return;
    // The bar starts from its present width, so a redraw in the middle of an animation does not
    // jump. The end is a share of the background's width: 300 wide at 0.4 gives 120. The height is
    // kept.
    size->from = fg->sizeDelta();
    size->to = {bg->rect().width * fraction, fg->sizeDelta().y};
    // When a tween controller is set, it is played in place of the single size tween. Either way
    // the progress goes back to 0 first, or a finished tween would not run again from its start.
    if (TController* tweens = progressTController.get()) {
        tweens->SetPercent(0);
        tweens->Play(true);
    } else {
        size->SetPercent(0);
        size->Play(true);
    }
}

void TankPropertyCell::SetProgressBarAnimation(float startPercent, float endPercent) {
    engine::RectTransform* fg = progressFG.get();
    engine::RectTransform* bg = progressBG.get();
    TUISize* size = progressTSize.get();
    if (!fg || !bg || !size) return;
    // Unlike AnimateBar, this takes its start from the caller instead of the bar's present width,
    // and it plays the size tween directly even when a controller is set.
    size->from = {bg->rect().width * startPercent, fg->sizeDelta().y};
    size->to = {bg->rect().width * endPercent, fg->sizeDelta().y};
    size->SetPercent(0);
    size->Play(true);
}

void TankPropertyCell::OnClick() {
    // A full row is refused before the balance is looked at, so the player hears about the level
    // first. Both tests use the fields left by the last redraw.
    if (propertyLevel > 4) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
        return;
    }
    if (Diamonds(Store()) < GetUpgradeDiamondCost()) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_NoEnoughDiamond");
        return;
    }
    engine::World& world = entity().world();
    if (NetTankInfoModule* module = NetTankInfoModule::Singleton(world))
        module->RequestUpgradeTankProperty(ShowSingleTankController::currentTankType(world), tankPropertiesType);
}

// ---------------------------------------------------------------- the panel

void TankPropertyCellsController::OnEnable() {
    engine::World& world = entity().world();
    // Dropping old subscriptions first keeps a repeated enable from making each callback run
    // twice.
    subs_.clear();
    subs_.push_back(ShowSingleTankController::onTankChanged(world).Subscribe([this] {
        // The rows are switched before the refresh, because the refresh passes over inactive rows;
        // in the other order a row just made visible would keep the previous tank's values.
        ShowRows();
        Refresh();
    }));
    subs_.push_back(TankPropertyCell::onTankPropertyChanged(world).Subscribe(
        [this](const std::string&, int) { DrawLevelUpState(); }));
    subs_.push_back(DiamondsChangedListener::onDiamondsChanged(world).Subscribe([this](int) {
        const int n = Config::TankPropertyCount(ShowSingleTankController::currentTankType(entity().world()));
        // The loop is bounded both by the tank's property count and by the rows really set, as
        // either can be the smaller.
        for (int i = 0; i < n && static_cast<size_t>(i) < tankProperties.size(); ++i)
            if (TankPropertyCell* cell = tankProperties[static_cast<size_t>(i)].get()) cell->SetUpgrardeValueText();
    }));
    ShowRows();
    if (listenedState) Refresh();
}

void TankPropertyCellsController::OnDisable() { subs_.clear(); }

void TankPropertyCellsController::ShowRows() {
    const int n = Config::TankPropertyCount(ShowSingleTankController::currentTankType(entity().world()));
    // Rows are matched by position: with six rows and a count of 5, the sixth is hidden.
    for (size_t i = 0; i < tankProperties.size(); ++i)
        if (TankPropertyCell* cell = tankProperties[i].get()) cell->entity().SetActive(static_cast<int>(i) < n);
}

int TankPropertyCellsController::SellPrice(engine::World& world, TankType type) {
    const ConfigTableData& config = Tables::In(world).DefaultConfig();
    const int id = static_cast<int>(type);
    // The price depends on the range the type's number falls in: 1000 still takes the first price,
    // 1001 to 2000 the second, and 2001 and above the third.
    return id <= 1000   ? config.sell_component_coin_0
           : id <= 2000 ? config.sell_component_coin_1
                        : config.sell_component_coin_2;
}

void TankPropertyCellsController::OnPropertyChanged(const JsonValue&) {
    engine::World& world = entity().world();
    const TankType t = ShowSingleTankController::currentTankType(world);
    const TankPropertiesTableData* row = Tables::In(world).TankPropertiesRow(static_cast<int>(t));
    const TankLevels levels = ReadTankLevels(Store(), t);
    if (levels.owned) {
        // tankLevel is updated before the rows are refreshed, since a row's event leads to
        // DrawLevelUpState, which reads it.
        tankLevel = levels.tankLevel;
        // Components in hand over the cost of the next level: 12 held at a cost of 30 reads
        // "12/30". At level 4 there is no next level, so the cost becomes a dash.
        Show(upgradeTankButtonText,
             std::to_string(levels.components) + "/" +
                 (tankLevel < 4 ? std::to_string(UpgradeCost(row, tankLevel)) : std::string("-")));
    } else {
        // A locked tank is drawn as level 0 with the first upgrade's cost. This also keeps the
        // sell button hidden for it.
        tankLevel = 0;
        Show(upgradeTankButtonText, "0/" + std::to_string(UpgradeCost(row, 0)));
    }
    for (const auto& handle : tankProperties)
        if (TankPropertyCell* cell = handle.get(); cell && cell->entity().activeSelf()) cell->Refresh();
    DrawLevelUpState();
}

void TankPropertyCellsController::DrawLevelUpState() {
    // Level 4 is the top, counted from 0. Below it the upgrade text is black and selling is
    // hidden; at the top the text turns grey and the sell button appears with the price per
    // component.
    const bool below = tankLevel < 4;
    const engine::Color colour = below ? engine::Color::black : engine::Color::grey;
    if (engine::Text* t = upgradeTankButtonText.get()) t->SetColor(colour);
    if (engine::Text* t = upgradeTankButtonTextExtra.get()) t->SetColor(colour);
    if (engine::Entity* sell = sellTankComponentButton.get()) sell->SetActive(!below);
    if (!below) {
        const TankType t = ShowSingleTankController::currentTankType(entity().world());
        Show(sellTankComponentButtonText, "n×" + std::to_string(SellPrice(entity().world(), t)));
    }
}

void TankPropertyCellsController::UpgradeTankLevelByComponent() {
    engine::World& world = entity().world();
    const TankType t = ShowSingleTankController::currentTankType(world);
    const TankLevels levels = ReadTankLevels(Store(), t);
    // The checks run from the most basic to the most particular, and the first failure ends the
    // call, so the player sees one alert at a time.
    if (!levels.owned) return AlertView::ShowAlertView(kLocked);
    const int L = levels.tankLevel;
    if (L >= 4) return AlertView::ShowAlertView(kFullLevel);
    const int n = Config::TankPropertyCount(t);
    // Each property must stand exactly at the end of the present level: at tank level 2 that is 5
    // * 2 + 5 = 15, so a total of 14 stops the upgrade. The bound of 6 keeps the index inside
    // kRowOrder if the configured count is larger.
    for (int i = 0; i < n && i < 6; ++i)
        if (levels.Total(kRowOrder[i]) != 5 * L + 5) return AlertView::ShowAlertView(kPropertiesShort);
    const TankPropertiesTableData* row = Tables::In(world).TankPropertiesRow(static_cast<int>(t));
    if (levels.components < UpgradeCost(row, L)) return AlertView::ShowAlertView(kComponentsShort);
    if (NetTankInfoModule* module = NetTankInfoModule::Singleton(world)) module->RequestUpgradeTankLevelByComponent(t);
}

void TankPropertyCellsController::RequestExchangeTargetTankComponent() {
    engine::World& world = entity().world();
    const TankType t = ShowSingleTankController::currentTankType(world);
    if (!Store().IfHasTank(t)) return AlertView::ShowAlertView(kCurrentLocked);
    const PlayerDataClass* player = Store().MainData();
    // Missing main data counts as no common components and ends in the same alert as an empty
    // stock.
    const int common = player ? player->common_components() : 0;
    if (common <= 0) return AlertView::ShowAlertView(kNoCommon);
    ChooseAmountView::ShowView(ViewCallback<int32_t>(this,
                                                     [this](int32_t count) {
                                                         engine::World& w = entity().world();
                                                         // The tank current when the player confirms.
                                                         if (auto* m = NetTankInfoModule::Singleton(w))
                                                             m->RequestExchangeTargetTankComponent(
                                                                 ShowSingleTankController::currentTankType(w), count);
                                                     }),
                               nullptr, common,
                               "选择需要使用通用零件兑换" + Localization::Get(TankTypeName(t)) + "零件的数量");
}

void TankPropertyCellsController::RequestSellTargetTankComponent() {
    engine::World& world = entity().world();
    const TankType t = ShowSingleTankController::currentTankType(world);
    const TankLevels levels = ReadTankLevels(Store(), t);
    if (!levels.owned) return AlertView::ShowAlertView(kCurrentLocked);
    // Components are still needed for upgrades below the top level, so only those of a tank at
    // level 4 can be sold.
    if (levels.tankLevel < 4) return AlertView::ShowAlertView(kNotTopLevel);
    if (levels.components <= 0) return AlertView::ShowAlertView(kNoSurplus);
    ChooseAmountView::ShowView(ViewCallback<int32_t>(this,
                                                     [this, t](int32_t count) {
                                                         if (auto* m = NetTankInfoModule::Singleton(entity().world()))
                                                             m->RequestSellTankExtraComponents(t, count);
                                                     }),
                               nullptr, levels.components,
                               "选择需要出售的" + Localization::Get(TankTypeName(t)) + "零件的数量");
}

// ---------------------------------------------------------------- bar effect

void TankPropertyUpgradeAniController::OnEnable() {
    const auto& children = entity().children();
    // The bar is this entity's first child. Without children the handle is empty, and the effect
    // runs its time without drawing.
    rect = children.empty() ? nullptr : children.front()->GetComponent<engine::RectTransform>();
    progressBar = static_cast<float>(engine::Random::Range(100, 250));
    currentTime = 0;
    isPlaying = true;
}

void TankPropertyUpgradeAniController::Update() {
    if (!isPlaying) return;
    currentTime += engine::Time::deltaTime();
    // The flag is cleared before the size is set, so the frame that passes the duration still
    // draws the end of the curve, and the next update stops at the top.
    if (currentTime > duration) isPlaying = false;
    // A duration of 0 or less goes straight to the curve's end and avoids a division by zero. The
    // clamp keeps a curve that overshoots from making the bar wider than its target: with a target
    // of 200, a factor of 0.5 gives 100 and 1.2 gives 200.
    const float factor = engine::Mathf::Clamp01(ani.Evaluate(duration > 0 ? currentTime / duration : 1.0f));
    if (engine::RectTransform* r = rect.get()) r->SetSizeDelta({progressBar * factor, 60});
}

void RegisterTankPropertyCellTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<TankPropertyCell>("TankPropertyCell")
        .Field("tankPropertiesType", &TankPropertyCell::tankPropertiesType)
        .Field("progressFG", &TankPropertyCell::progressFG)
        .Field("progressBG", &TankPropertyCell::progressBG)
        .Field("progressTController", &TankPropertyCell::progressTController)
        .Field("progressTSize", &TankPropertyCell::progressTSize)
        .Field("valueText", &TankPropertyCell::valueText)
        .Field("upgradeValueText", &TankPropertyCell::upgradeValueText)
        .Field("percentText", &TankPropertyCell::percentText)
        .Field("upgradePropertyBtn", &TankPropertyCell::upgradePropertyBtn)
        .Field("upgradeCostText", &TankPropertyCell::upgradeCostText);
    ComponentRegistry::Register<TankPropertyCellsController>("TankPropertyCellsController")
        .Field("tankProperties", &TankPropertyCellsController::tankProperties)
        .Field("upgradeTankButtonText", &TankPropertyCellsController::upgradeTankButtonText)
        .Field("upgradeTankButtonTextExtra", &TankPropertyCellsController::upgradeTankButtonTextExtra)
        .Field("sellTankComponentButton", &TankPropertyCellsController::sellTankComponentButton)
        .Field("sellTankComponentButtonText", &TankPropertyCellsController::sellTankComponentButtonText);
    ComponentRegistry::Register<TankPropertyUpgradeAniController>("TankPropertyUpgradeAniController")
        .Field("ani", &TankPropertyUpgradeAniController::ani)
        .Field("duration", &TankPropertyUpgradeAniController::duration);
}

}  // namespace game
