#pragma once
// Expert mode: how much of the battle interface shows. At Simple the on-screen
// controls turn transparent (they still take touches); at Expert most of the
// interface goes, for recording videos. The level persists on the device and
// takes effect on the interface made after a change.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

enum class ExpertModeLevel : int32_t { None = 0, Simple = 1, Expert = 2 };

class ExpertModeController : public TEngineBehaviour {
public:
    static ExpertModeController* instance();
    // None until the first controller wakes.
    static ExpertModeLevel& currentLevel();
    static ExpertModeLevel CurrentLevel() { return currentLevel(); }
    static engine::Event<ExpertModeLevel>& onSetExpertModelLevel();

    // Sets, stores and announces the level.
    static void SetExpertModeLevel(ExpertModeLevel level);

    void Awake() override;
};

// One choice of the expert-mode settings: its check mark shows while its
// level is in force; a click on another level chooses it and explains it.
class ExpertModeSetButton : public TEngineBehaviour {
public:
    static constexpr const char* kExpertNotice = "将隐藏大部分UI，用于录制视频。单机模式下点击左上角暂停（新手不推荐）";
    static constexpr const char* kSimpleNotice =
        "当前UI为极简模式，手柄图标和暂停按钮将被隐藏。单机模式下点击左上角暂停（新手不推荐）";

    ExpertModeLevel expertLevel = ExpertModeLevel::None;
    engine::Handle<engine::Image> checkMark;

    void OnClick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowMark(ExpertModeLevel level);
    engine::Subscription levelSet_;
};

// Makes the graphics on its entity and below transparent, once when it
// wakes, when the level in force reaches its own.
class ExpertPlayerObjSetter : public TEngineBehaviour {
public:
    ExpertModeLevel objExpertModeLevel = ExpertModeLevel::Simple;

    void Awake() override;
};

}  // namespace game
