#pragma once
// The garage controls around the showcase: the per-type buttons of the tank
// list (SelectTankButton), the previous and next arrows (SwitchTankButton),
// the transform show of the tank on display (ShowTankTransformAniButton)
// and the reverse-drive setting of the current tank
// (TankOpenReverseModeButton), which is kept per player on the device.
#include <vector>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "vocab/TankType.h"

namespace game {

class BaseView;
class UILocalize;

// One button of the tank list: the type at its sibling index of type order.
// A click shows that tank (owned or not) while the list's view is the one
// on screen.
class SelectTankButton : public BasePlayerInfoListener, public engine::IPointerClickHandler {
public:
    static SelectTankButton*& current(engine::World& world);  // the highlighted button

    std::string PropertyName() const override { return "tank"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
    void SetHighlight(bool on);

    void Start() override;
    void OnDestroy() override;

    TankType myTankType = TankType::E1;
    engine::Handle<UILocalize> tankName;
    engine::Handle<engine::Image> tankImage;
    engine::Handle<engine::Image> bgImage;
    engine::Handle<engine::Text> tankNameText;
    engine::Color tankColor = engine::Color::gray;
    engine::Color bgColor = engine::Color::gray;
    engine::Color bgHighColor = engine::Color::white;
    engine::Color nameColor = engine::Color::gray;
    engine::Color nameHighColor = engine::Color::white;
    std::vector<engine::Handle<engine::Graphic>> lockImages;  // shown while the tank is not owned
    // The view in which the list picks tanks: the home view of the scene.
    engine::Handle<BaseView> homeView;

private:
    void OnTankChanged();
    engine::Subscription changed_;
};

class SwitchTankButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();

    bool left = false;  // true: the previous tank
};

// Tinted available for the tanks that have a transform to show (ids above
// 1000).
class ShowTankTransformAniButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
    void Evaluate();

    std::vector<engine::Handle<engine::Graphic>> images;
    engine::Color activateColor = engine::Color::white;
    engine::Color disableColor = engine::Color::grey;
    bool show = false;

private:
    engine::Subscription changed_;
};

class TankOpenReverseModeButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    static constexpr const char* kLockedAlert = "当前坦克尚未解锁，解锁后方可设置倒车模式";
    static constexpr const char* kClosedAlert = "倒车模式已关闭";
    static constexpr const char* kOpenedAlert =
        "倒车模式已打开！请注意倒车模式较难控制，建议在训练场多加练习后再进行对战";

    void OnEnable() override;
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
    void ChangeMode(TankType type, bool on);

    engine::Handle<engine::Image> bgImg;
    engine::Handle<engine::Text> reverseModeTxt;
};

}  // namespace game
