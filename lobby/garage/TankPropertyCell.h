#pragma once
// The garage's property panel for the current tank: one row per
// upgradable property (TankPropertyCell) with its value, its level within
// the tank's level, the diamond price of the next step and an upgrade
// button; below them the tank's level-up by components, the exchange of
// common components and the sale of surplus ones at the top level
// (TankPropertyCellsController). Every change is a request of the tank-info
// module; every refusal is shown before anything is sent, and the panel
// redraws when the server pushes the player's tanks.
//
// Level rules shared with the server: a tank level L (0 to 4) and a total
// level T per property; within L a row level is T - 5L (0 to 5); a step
// costs T + 1 diamonds; the level-up needs every upgradable property at
// 5L + 5 and upgrade_cost[L] components.
#include <string>
#include <vector>

#include "data/tables/TankProperty.h"
#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/TCurve.h"
#include "vocab/TankType.h"

namespace game {

class TController;
class TUISize;

// What the panel reads of the current tank's record; a locked tank reads
// as level 0 with every property at 0.
struct TankLevels {
    bool owned = false;
    int tankLevel = 0;
    int components = 0;
    int Total(TankProperty p) const;
    int totals[7] = {};
};
TankLevels ReadTankLevels(const class PlayerData& store, TankType type);

class TankPropertyCell : public BasePlayerInfoListener, public engine::IPointerClickHandler {
public:
    static constexpr int kRowLevels = 5;
    // "T100Armor" and the row level after every redraw of an owned row.
    static engine::Event<const std::string&, int>& onTankPropertyChanged(engine::World& world);

    std::string PropertyName() const override { return "tank"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
    int GetUpgradeDiamondCost() const { return propertyTotalLevel + 1; }
    // "+" and the step when the step is affordable and open, else " ".
    void SetUpgrardeValueText();
    void SetProgressBarAnimation(float startPercent, float endPercent);

    void OnEnable() override;

    TankProperty tankPropertiesType = TankProperty::Health;
    engine::Handle<engine::RectTransform> progressFG;
    engine::Handle<engine::RectTransform> progressBG;
    engine::Handle<TController> progressTController;
    engine::Handle<TUISize> progressTSize;
    engine::Handle<engine::Text> valueText;
    engine::Handle<engine::Text> upgradeValueText;
    engine::Handle<engine::Text> percentText;
    engine::Handle<engine::Button> upgradePropertyBtn;
    engine::Handle<engine::Text> upgradeCostText;

    int tankLevel = 0;
    int propertyTotalLevel = 0;
    int propertyLevel = 0;
    bool tankUnlocked = false;

private:
    void AnimateBar(float fraction);
};

class TankPropertyCellsController : public BasePlayerInfoListener {
public:
    static constexpr const char* kLocked = "坦克尚未解锁！";
    static constexpr const char* kFullLevel = "坦克已满级，无法继续升级";
    static constexpr const char* kPropertiesShort = "升级坦克前，需要所有属性等级到达满级";
    static constexpr const char* kComponentsShort = "零件数量不够";
    static constexpr const char* kCurrentLocked = "当前坦克尚未解锁";
    static constexpr const char* kNoCommon = "当前通用零件为0";
    static constexpr const char* kNotTopLevel = "当前坦克尚未到达满级5级";
    static constexpr const char* kNoSurplus = "当前没有多余的通用零件";

    std::string PropertyName() const override { return "tank"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void OnEnable() override;
    void OnDisable() override;

    // bound to buttons
    void UpgradeTankLevelByComponent();
    void RequestExchangeTargetTankComponent();
    void RequestSellTargetTankComponent();

    // Activates exactly the first N rows of the tank's class.
    void ShowRows();
    void DrawLevelUpState();
    static int SellPrice(engine::World& world, TankType type);

    std::vector<engine::Handle<TankPropertyCell>> tankProperties;  // Health .. Skill2
    engine::Handle<engine::Text> upgradeTankButtonText;
    engine::Handle<engine::Text> upgradeTankButtonTextExtra;
    engine::Handle<engine::Entity> sellTankComponentButton;
    engine::Handle<engine::Text> sellTankComponentButtonText;

    int tankLevel = 0;

private:
    std::vector<engine::Subscription> subs_;
};

// The bar effect of an upgrade: the first child grows from 0 to a random
// width in 2 s.
class TankPropertyUpgradeAniController : public TEngineBehaviour {
public:
    void OnEnable() override;
    void Update() override;

    TCurve ani;
    engine::Handle<engine::RectTransform> rect;
    bool isPlaying = false;
    float progressBar = 0;
    float currentTime = 0;
    float duration = 2;
};

}  // namespace game
