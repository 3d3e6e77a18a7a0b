/*
 * Drives the level list in two halves. A level button takes its index from its place among its
 * siblings, looks up its state in the player data and, when clicked, either shows an alert or
 * requests the level and raises an event. The view turns the scroll position into a chapter and
 * has the showcase display that chapter's tank. Both rely on child order in the scene: buttons in
 * level order, chapters in the ascending order of tankTypes.
 */
#include "lobby/match/SelectStandAloneView.h"

#include <algorithm>

#include "account/modules/EconomyText.h"
#include "account/modules/NetPlayerInfoModule.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/AlertView.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "framework/ui/Localization.h"
#include "match/game/StandAloneFlowHooks.h"

namespace game {

engine::Event<>& LevelButton::onLevelButtonClick() {
    // The tag type, declared in place, keeps this event apart from other events without arguments
    // in the same world.
    return engine::WorldLocal<engine::Event<>, struct LevelButtonClickTag>::Current();
}

void LevelButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void LevelButton::Start() {
    Awake();
    inited = true;
    // Must come before CheckState, which uses the index to pick its character from the progress
    // text.
    levelIndex = entity().transform().GetSiblingIndex();
    if (!bg) bg = GetComponent<engine::Image>();
    CheckState();
}

void LevelButton::OnEnable() {
    // An enable before Start would still see index 0, so it is skipped; later ones pick up
    // progress made in the meantime.
    if (inited) CheckState();
}

void LevelButton::CheckState() {
    const std::string levels = PlayerData::In(entity().world()).GetTankLevels(tankType);
    // With "310", index 2 reads '0' and index 3 lies outside. Outside the text the state keeps its
    // earlier value, which is '0' at first, so the level counts as locked.
    if (!levels.empty() && static_cast<int>(levels.size()) > levelIndex && levelIndex >= 0) {
        state = levels[static_cast<size_t>(levelIndex)];
        engine::Image* image = bg.get();
        const auto tint = [image](const engine::Color& c) {
            // Only the colour changes; the picture keeps its own alpha.
            if (image) image->SetColor(engine::Color(c.r, c.g, c.b, image->color().a));
        };
        // States are characters and compare by code: '0' turns grey, while '1' to '3' turn white
        // and lose the lock. '3' also shows the cube icon below.
        if (state < '1') {
            tint(engine::Color::grey);
        } else {
            if (engine::Entity* lock = lockIcon.get()) lock->SetActive(false);
            tint(engine::Color::white);
        }
        if (state == '3')
            if (engine::Entity* cube = gotCubeIcon.get()) cube->SetActive(true);
    }
    // The label is set even without progress data. Level numbers are shown from one, so index 0
    // ends in " - 1".
    if (engine::Text* text = indexText.get())
        text->SetText(std::to_string(static_cast<int>(tankType)) + " - " + std::to_string(levelIndex + 1));
}

void LevelButton::OnClick() {
    if (state == '0') {
        // The first level has no predecessor, so its alert names the tank to unlock; later ones
        // point to the level before.
        if (levelIndex == 0)
            AlertView::ShowAlertView(
                LocalizedFormat("Alt_LevelLockedUnlockTank", Localization::Get(TankTypeName(tankType))));
        else AlertView::ShowAlertViewByLocalizeKey("Alt_LevelLockedFinishPreLevel");
        return;
    }
    // The index is passed counting from zero, unlike the label, and the request goes out before
    // the event is raised.
    StandAloneFlowHooks::RequestPlayLevel(tankType, levelIndex);
    onLevelButtonClick().Invoke();
}

SelectStandAloneView::SelectStandAloneView() {
// Expands to one push_back per entry of the tank type list; the sort below makes the order
// independent of that list.
#define GAME_TANK_ITEM(name, value) tankTypes.push_back(TankType::name);
    GAME_TANK_TYPES(GAME_TANK_ITEM)
#undef GAME_TANK_ITEM
    std::sort(tankTypes.begin(), tankTypes.end());
}

void SelectStandAloneView::Start() {
    // The handler captures this directly, so the subscription is kept as a member and must not
    // outlive the view.
    if (auto* scroll = entity().GetComponentInChildren<engine::ScrollRect>())
        scrollSub_ = scroll->onValueChanged.Subscribe([this](engine::Vector2 v) { OnScrollViewChanged(v); });
}

int SelectStandAloneView::ChapterAt(float contentX) const {
    const engine::RectTransform* content = contentTrans.get();
    if (!content) return -1;
    const engine::Transform& chapters = content->entity().transform();
    // k stands for both the k-th child and the k-th entry of tankTypes, so the smaller count
    // bounds both.
    const int count = std::min(chapters.childCount(), static_cast<int>(tankTypes.size()));
    // Searching from the end makes the first hit the last chapter that qualifies. With chapters at
    // 0, 800 and 1600 and contentX -900 the limit is 1400: 1600 fails, 800 passes, and the result
    // is 1.
    for (int k = count - 1; k >= 0; --k) {
        const auto* chapter = chapters.GetChild(k)->entity().GetComponent<engine::RectTransform>();
        if (chapter && chapter->anchoredPosition().x < kChapterEdge - contentX) return k;
    }
    return -1;
}

void SelectStandAloneView::ShowChapterTank(TankType tankType) {
    if (ShowSingleTankController* showcase = ShowSingleTankController::instance(entity().world()))
        showcase->ShowTargetTank(tankType);
}

void SelectStandAloneView::OnScrollViewChanged(engine::Vector2) {
    const engine::RectTransform* content = contentTrans.get();
    if (!content) return;
    // The event's own value is unused; ChapterAt needs the content's anchored position, which it
    // compares with those of the chapters.
    const int k = ChapterAt(content->anchoredPosition().x);
    // On -1 the tank already on show stays. This runs at each scroll change, so the same tank may
    // be requested many times in a row.
    if (k >= 0) ShowChapterTank(tankTypes[static_cast<size_t>(k)]);
}

void RegisterSelectStandAloneViewTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LevelButton>("LevelButton")
        .Field("indexText", &LevelButton::indexText)
        .Field("lockIcon", &LevelButton::lockIcon)
        .Field("gotCubeIcon", &LevelButton::gotCubeIcon)
        .Field("tankType", &LevelButton::tankType)
        .Field("bg", &LevelButton::bg);
    AdvanceView::RegisterType<SelectStandAloneView>("SelectStandAloneView")
        .Field("contentTrans", &SelectStandAloneView::contentTrans);
}

}  // namespace game
