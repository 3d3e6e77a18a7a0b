#pragma once
// The lobby's battle start. Configured on its template as the tutorial
// start, the online match start or a local-host test start, the button
// lowers the curtain, asks the match module for an online battle and gives
// up with an alert when no reply has come 8 s later. A long press on the
// game-mode button reveals a quick-start area whose button starts an online
// match when the finger is lifted on it.
//
// One start at a time per running game: a second press (a quick-start
// gesture delivers both a pointer-up and a drop) while a start is pending
// does nothing, so it cannot send a second request or leave a stray give-up
// that lifts the curtain while the battle loads.
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventData.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"
#include "vocab/EnumText.h"

namespace game {

#define GAME_START_GAME_BUTTON_START_TYPES(X) \
    X(TeachStandAlone, 0) \
    X(OnlineGame, 1) \
    X(TestLocalHost, 2)
GAME_DECLARE_ENUM(StartGameButtonStartType, int32_t, GAME_START_GAME_BUTTON_START_TYPES)

class StartGameButton : public TEngineBehaviour {
public:
    using StartType = StartGameButtonStartType;

    static constexpr std::string_view SHOW_PVP_INTRO = "SHOW_PVP_INTRO";
    static constexpr float kGiveUpSeconds = 8.0f;
    static constexpr const char* kTemplatesLoading = "后台正在加载联机资源，请等若干秒再试";
    static constexpr const char* kConductNotice =
        "为维护游戏环境，在联机对战中，转圈、通敌、消极游戏以及任意形式的嘲讽等破坏游戏环境行为都可能被封号！"
        "点击确定进入游戏";

    // Whether an online start of this running game waits for its reply or
    // for its battle scene.
    static bool StartPending(engine::World& world);

    StartType startType = StartType::OnlineGame;

    virtual void OnClick();
    void StartPVPGame();
    void OnReceiveIPAndPort();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> RegisterType(std::string name);

private:
    engine::Routine GiveUpAfter(float seconds);

    engine::RoutineHandle invokeShowCancelButton;
    engine::Subscription ipAndPortSub_;
    ClickBinding click_;
};

template <typename T>
engine::ComponentRegistry::Builder<T> StartGameButton::RegisterType(std::string name) {
    auto b = engine::ComponentRegistry::Register<T>(std::move(name));
    b.Field("startType", &StartGameButton::startType);
    return b;
}

// The button of the quick-start area: lifting the finger on it, or
// dropping a drag on it, starts the match.
class QuickStartGameButton : public StartGameButton, public engine::IPointerUpHandler, public engine::IDropHandler {
public:
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;
};

// A quick-start control that presses another start button.
class QuickButton : public TEngineBehaviour, public engine::IPointerUpHandler, public engine::IDropHandler {
public:
    engine::Handle<StartGameButton> startGameButton;

    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;
};

// The backdrop of the quick-start area: lifting the finger on it hides the area.
class QuickButtonBG : public TEngineBehaviour, public engine::IPointerUpHandler, public engine::IDropHandler {
public:
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrop(engine::PointerEventData& eventData) override;
};

}  // namespace game
