#pragma once
// The stand-alone level selection: a horizontal scroll list of chapters, one
// per plain tank type, each a row of level buttons. A button shows its level
// from the chapter's progress text (one character per level), refuses a
// locked level with an alert and otherwise asks the account server to play
// it; scrolling shows the current chapter's tank in the lobby.
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"
#include "lobby/views/AdvanceView.h"
#include "vocab/TankType.h"

namespace engine {
class RectTransform;
}

namespace game {

class LevelButton : public TEngineBehaviour {
public:
    // The interface sounds play on it; of the current world.
    static engine::Event<>& onLevelButtonClick();

    engine::Handle<engine::Text> indexText;
    engine::Handle<engine::Entity> lockIcon;
    engine::Handle<engine::Entity> gotCubeIcon;
    TankType tankType = TankType::E1;  // the chapter
    engine::Handle<engine::Image> bg;  // the button's own picture
    int levelIndex = 0;                // the button's place among its siblings
    bool inited = false;
    char state = '0';

    void CheckState();
    void OnClick();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    ClickBinding click_;
};

class SelectStandAloneView : public AdvanceView {
public:
    // The chapter whose tank the lobby shows once the content has scrolled to
    // `contentX`: the last one whose left edge lies below 500 - contentX.
    // None when no chapter qualifies.
    static constexpr float kChapterEdge = 500.0f;

    engine::Handle<engine::RectTransform> contentTrans;
    std::vector<TankType> tankTypes;  // every tank type, ascending

    SelectStandAloneView();
    void OnScrollViewChanged(engine::Vector2 value);
    // The index into tankTypes to show, or -1.
    int ChapterAt(float contentX) const;

    void Start() override;

private:
    void ShowChapterTank(TankType tankType);
    engine::Subscription scrollSub_;
};

}  // namespace game
