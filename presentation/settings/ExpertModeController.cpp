/*
 * Keeps one expert-mode level per world and spreads it to the settings buttons and to the graphics
 * that fade under it. The first controller to wake loads the stored level and passes it through
 * SetExpertModeLevel, the same path a button click takes: write the level, store it, raise the
 * event. Buttons redraw their check marks on that event, while setters read the level just once,
 * as they wake.
 */
#include "presentation/settings/ExpertModeController.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

struct Statics {
    engine::Handle<ExpertModeController> instance;
    ExpertModeLevel level = ExpertModeLevel::None;
    engine::Event<ExpertModeLevel> onSet;
};
Statics& S() { return engine::WorldLocal<Statics, ExpertModeController>::Current(); }
}  // namespace

ExpertModeController* ExpertModeController::instance() { return S().instance.get(); }
ExpertModeLevel& ExpertModeController::currentLevel() { return S().level; }
engine::Event<ExpertModeLevel>& ExpertModeController::onSetExpertModelLevel() { return S().onSet; }

void ExpertModeController::SetExpertModeLevel(ExpertModeLevel level) {
    // Written before the event is raised, so a subscriber that reads currentLevel() already finds
    // the new value.
    S().level = level;
    LocalDBCtrl::SetExpertModeLevel(static_cast<int>(level));
    S().onSet.Invoke(level);
}

void ExpertModeController::Awake() {
    Statics& s = engine::WorldLocal<Statics, ExpertModeController>::In(entity().world());
    // A later controller in the same world leaves the level and the registered instance as they
    // are.
    if (s.instance) return;
    s.instance = this;
    const int stored = LocalDBCtrl::GetExpertModeLevel();
    // A stored value from outside the three levels counts as none.
    SetExpertModeLevel(stored >= 0 && stored <= 2 ? static_cast<ExpertModeLevel>(stored) : ExpertModeLevel::None);
}

void ExpertModeSetButton::Awake() { ShowMark(ExpertModeController::currentLevel()); }

void ExpertModeSetButton::Start() {
    levelSet_ = ExpertModeController::onSetExpertModelLevel().Subscribe([this](ExpertModeLevel l) { ShowMark(l); });
}

// The subscribed callback holds this button's pointer, so it must be dropped before the button
// goes.
void ExpertModeSetButton::OnDestroy() { levelSet_.Reset(); }

void ExpertModeSetButton::ShowMark(ExpertModeLevel level) {
    if (checkMark) checkMark->SetEnabled(level == expertLevel);
}

void ExpertModeSetButton::OnClick() {
    // Clicking the level in force again neither stores, announces nor explains anything.
    if (expertLevel == ExpertModeController::currentLevel()) return;
    ExpertModeController::SetExpertModeLevel(expertLevel);
    if (expertLevel == ExpertModeLevel::Expert)
        AlertView::ShowAlertView(kExpertNotice, nullptr, engine::TextAnchor::MiddleCenter);
    else if (expertLevel == ExpertModeLevel::Simple)
        AlertView::ShowAlertView(kSimpleNotice, nullptr, engine::TextAnchor::MiddleCenter);
}

void ExpertPlayerObjSetter::Awake() {
    // The levels compare as numbers: a setter at Simple (1) acts at Simple and Expert (2), one at
    // Expert acts at 2 alone.
    if (static_cast<int>(ExpertModeController::currentLevel()) < static_cast<int>(objExpertModeLevel)) return;
    for (auto* g : GetComponentsInChildren<engine::Graphic>()) {
        if (g->isActiveAndEnabled()) g->SetAlpha(0.0f);
    }
}

void RegisterExpertModeControllerTypes() {
    engine::ComponentRegistry::Register<ExpertModeController>("ExpertModeController");
    engine::ComponentRegistry::Register<ExpertModeSetButton>("ExpertModeSetButton")
        .Field("expertLevel", &ExpertModeSetButton::expertLevel)
        .Field("checkMark", &ExpertModeSetButton::checkMark);
    engine::ComponentRegistry::Register<ExpertPlayerObjSetter>("ExpertPlayerObjSetter")
        .Field("objExpertModeLevel", &ExpertPlayerObjSetter::objExpertModeLevel);
}

}  // namespace game
