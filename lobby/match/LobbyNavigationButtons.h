#pragma once
// The lobby's buttons that switch between lobby views and battle scenes:
// the game-mode button with its quick-start area, the room view, the
// skill-show and training scenes, the pause button of battle scenes, the
// rules texts, and the home scene's two small views (game mode, upgrade).
#include "engine/core/Entity.h"
#include "engine/ui/EventData.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"
#include "framework/ui/GoToViewButton.h"
#include "framework/ui/TButton.h"
#include "lobby/views/AdvanceView.h"
#include "vocab/EnumText.h"
#include "vocab/TankType.h"

namespace game {

// Opens the game-mode view on a click; held down for showAllUIDuration it
// first reveals the quick-start area under the finger.
class GoToSelectGameViewButton : public GoToViewButton,
                                 public engine::IPointerDownHandler,
                                 public engine::IPointerUpHandler,
                                 public engine::IPointerExitHandler {
public:
    float showAllUIDuration = 0.1f;
    engine::Handle<engine::Entity> quickButtonsRoot;
    float lastClickDownTime = 0;  // game time of the press
    bool isClickDown = false;

    void GoToView() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void Update() override;
};

class GotoRoomViewButton : public GoToViewButton {};

// Buttons bound to their own engine button.
class BoundButton : public TEngineBehaviour {
public:
    virtual void OnClick() = 0;
    void Awake() override;
    void Start() override { Awake(); }

private:
    ClickBinding click_;
};

// The skill show of the tank the garage shows.
class GoToShowTankSkillButton : public BoundButton {
public:
    void OnClick() override;
};

// The skill show of its own tank, for a tank with skills only.
class ShowTargetTankSkillButton : public BoundButton {
public:
    TankType tankType = TankType::E1;
    void OnClick() override;
};

class GoToTrainningScene : public BoundButton {
public:
    void OnClick() override;
};

class QuitShowSkillScene : public BoundButton {
public:
    void OnClick() override;
};

class GoToTankSerialTypeButton : public BoundButton {
public:
    TankType tankType = TankType::E1;
    void OnClick() override { GoToTargetTankWithAni(); }
    void GoToTargetTankWithAni() {}
};

// The pause button of battle scenes: hidden online, pauses stand-alone
// levels and the training ground.
class BackToHomeSceneButton : public BoundButton {
public:
    engine::Handle<engine::Entity> pauseButton;
    void Start() override;
    void OnClick() override;
};

#define GAME_ATTENTION_INFO_TYPES(X) \
    X(PVPBattleInfo, 0) \
    X(ConstructInfo, 1)
GAME_DECLARE_ENUM(AttentionButtonInfoType, int32_t, GAME_ATTENTION_INFO_TYPES)

// Shows the rules text of its kind, left-aligned.
class AttentionButton : public TButton {
public:
    using InfoType = AttentionButtonInfoType;
    static const char* const pvpBattleInfo;
    static const char* const constructInfo;
    static const char* TextOf(InfoType type);

    InfoType infoType = InfoType::PVPBattleInfo;
    void OnClick() override;
};

class SelectGameView : public AdvanceView {};

class UpgradeView : public AdvanceView {
public:
    float endAngleY = 135;
    engine::Handle<engine::Transform> targetTankTrans;

    void PresentView(bool present) override;
    using AdvanceView::PresentView;
};

}  // namespace game
