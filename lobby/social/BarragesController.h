#pragma once
// The barrage display of the home view: short player comments that scroll
// from right to left in six rows. The controller queues what the barrage
// module fetched and what the server broadcasts, starts one comment at a
// time on a random free row, repeats a full-screen comment 20 times in
// quick succession, and pools the scrolling texts; the player's toggle
// switches the display, and the send controller posts the player's own.
// Comments are other players' text: shown plain.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "account/modules/NetBarragesModule.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"
#include "framework/ui/TAlpha.h"

namespace game {

class BarrageText : public TEngineBehaviour {
public:
    static constexpr float PARKED_X = 980;

    engine::Handle<engine::Text> currentText;
    engine::Handle<engine::Behaviour> outLine;  // enabled for the player's own comments
    engine::Handle<TAlpha> talpha;
    bool used = false;
    int myRow = -1;
    bool occupied = false;
    float lineHeight = 70;
    float minx = 0, canvasHalf = 0, textWidth = 0;

    void Init(const BarrageInfo& info, int fontSize, int row, float startX);
    void Update() override;
    void OnDestroy() override;
    void OpenOrClose(bool open);
    void FreeRow();

private:
    engine::Subscription fade_;
    bool listening_ = false;
};

class BarragesController : public TEngineBehaviour {
public:
    static constexpr int lineCount = 6;
    static constexpr int totalAllBarrageCount = 20;
    static constexpr float FULL_SCREEN_GAP = 0.6f;  // seconds between two showings of a full-screen comment
    static constexpr float NEXT_GAP = 5.0f;         // seconds after a comment before the next
    static constexpr const char* TEXT_TEMPLATE = "3UI/BarrageText";

    // class-wide state, per world
    static BarragesController* instance(engine::World& world);
    static std::vector<bool>& barrageRows(engine::World& world);  // true: free
    static bool& open(engine::World& world);
    static bool OpenState(engine::World& world);
    static void SetOpenState(engine::World& world, bool on);
    static std::vector<engine::Handle<BarrageText>>& barrageTextPool(engine::World& world);
    static void OpenBarrage(engine::World& world);
    static void CloseBarrage(engine::World& world);

    std::deque<BarrageInfo> barragesList;
    bool changed = false;
    float lastSetBarrageTime = 0;
    bool startAllBarrage = false;
    int allBarrages = 0;
    uint32_t seed = 1;  // of the row choice

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void OnGetBarrages(const std::vector<BarrageInfo>& list);
    void OnGetABarrage(const BarrageInfo& info);

private:
    void CreateABarrage(const BarrageInfo& info, int row);
    std::minstd_rand random_;
    engine::Subscription list_, one_, homeView_;
};

class SendBarrageController : public TEngineBehaviour {
public:
    static constexpr const char* kLimitAlert = "今日发送弹幕已达上限";
    engine::Handle<engine::InputField> inputField;
    engine::Handle<engine::Button> normalButton, fullScreenButton;

    void Start() override;
    void SendNormalBarrage();
    void SendFullScreenBarrage();

private:
    ClickBinding normal_, fullScreen_;
};

class BarrageToggleButton : public TEngineBehaviour {
public:
    engine::Handle<engine::Toggle> toggle;

    void OnEnable() override;
    void OnDisable() override;
    void OnChanged(bool on);

private:
    engine::Subscription changed_;
};

}  // namespace game
