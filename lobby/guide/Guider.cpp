/*
 * Leads the player from one lobby button to the next. When the home scene's pop-up queue runs
 * empty, the guide reads the stored index and puts a cell on that button. The cell shows the
 * finger marker, waits for the press and then for the button's view to finish opening. It then
 * pushes the hint, has the guide store the next index and mark the next button, and destroys
 * itself, so progress lives in the local store and not in the cell.
 */
#include "lobby/guide/Guider.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/GoToViewButton.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SceneInstance.h"
#include "framework/ui/UILockTarget.h"
#include "lobby/home/HomeSceneController.h"

namespace game {

Guider* Guider::instance(engine::World& world) { return SceneInstance<Guider>::Get(world); }

void Guider::Awake() {
    TEngineBehaviour::Awake();
    SceneInstance<Guider>::Set(*this);
    // The event belongs to the world's home state and can outlive this component, so the callback
    // holds a handle and checks it before the call.
    const engine::Handle<Guider> self(this);
    queueSub_ = HomeSceneController::onWaitViewQueueFinished().Subscribe([self] {
        if (self) self->OnWaitViewQueueFinished();
    });
}

void Guider::OnDestroy() {
    queueSub_ = {};
    TEngineBehaviour::OnDestroy();
}

void Guider::OnWaitViewQueueFinished() {
    currentCheckID = LocalDBCtrl::GetInt(kGuideIDKey);
    Prepare(currentCheckID);
}

// Puts a cell on the button at index, which also moves the marker there. An unset button stops the
// guide at this index without changing the stored value.
void Guider::Prepare(int index) {
    if (index < 0 || index >= static_cast<int>(targetButton.size())) return;  // the guide is over
    engine::Button* button = targetButton[static_cast<size_t>(index)].get();
    if (!button) return;
    // The queue runs empty again whenever a later pop-up closes.
    if (GuiderCell* existing = button->entity().GetComponent<GuiderCell>(); existing && existing->id == index) return;
    // Neither Awake nor OnEnable of the cell reads id, so setting it after the add is early
    // enough; the first reader is the hint text.
    GuiderCell* cell = button->entity().AddComponent<GuiderCell>();
    cell->id = index;
}

void Guider::ShowFingerTap(GuiderCell& cell) {
    Guider* guide = instance(cell.entity().world());
    UILockTarget* marker = guide ? guide->finger.get() : nullptr;
    if (!marker) return;
    marker->lockTarget = &cell.transform();
    marker->entity().SetActive(true);
}

void Guider::HideFingerTap(engine::World& world, const GuiderCell* cell) {
    Guider* guide = instance(world);
    UILockTarget* marker = guide ? guide->finger.get() : nullptr;
    if (!marker) return;
    // With a cell given, the marker is hidden only while it still points at that cell's transform.
    if (cell && marker->lockTarget.get() != &cell->transform()) return;
    marker->entity().SetActive(false);
}

// Stores the new index before marking the button, so a restart resumes at the next step. With
// three buttons, finishing index 2 stores 3, which Prepare rejects now and on later visits.
void Guider::GuidFinished() {
    ++currentCheckID;
    LocalDBCtrl::SetInt(kGuideIDKey, currentCheckID);
    Prepare(currentCheckID);
}

void GuiderCell::Awake() {
    TEngineBehaviour::Awake();
    btn = entity().GetComponent<engine::Button>();
    gotoViewButton = entity().GetComponent<GoToViewButton>();
}

void GuiderCell::OnEnable() {
    if (engine::Button* b = btn.get()) {
        const engine::Handle<GuiderCell> self(this);
        clickSub_ = b->onClick.Subscribe([self] {
            if (self) self->OnClick();
        });
    }
    Guider::ShowFingerTap(*this);
}

void GuiderCell::OnDisable() {
    clickSub_ = {};
    // A cell removed once its view opened leaves the marker on the next button.
    Guider::HideFingerTap(entity().world(), this);
}

void GuiderCell::OnDestroy() {
    viewSub_ = {};
    TEngineBehaviour::OnDestroy();
}

// The press takes the marker away at once, but the guide advances only when the view has opened.
// The registered flag lets just the first press look for the view, so repeated presses cannot
// advance the guide twice.
void GuiderCell::OnClick() {
    Guider::HideFingerTap(entity().world());
    if (registered) return;
    registered = true;
    GoToViewButton* go = gotoViewButton.get();
    BaseView* view = go ? go->targetView.get() : nullptr;
    // A guided button that opens no view does not advance the guide.
    if (!view) return;
    // A view without an opening animation has already finished opening.
    if (view->entity().activeInHierarchy() && view->viewState == ViewState::Idle) {
        OnViewFinished(true);
        return;
    }
    const engine::Handle<GuiderCell> self(this);
    viewSub_ = view->onTweenFinished.Subscribe([self](bool forward) {
        if (self) self->OnViewFinished(forward);
    });
}

void GuiderCell::OnViewFinished(bool forward) {
    // A closing tween is ignored and the subscription kept, so a later opening still counts.
    if (!forward) return;
    viewSub_ = {};
    engine::World& world = entity().world();
    GuiderPushView::PushContent(world, Localization::Get("Guide" + std::to_string(id)));
    // The next button is marked before this cell is destroyed; the cell's own OnDisable then finds
    // the marker elsewhere and leaves it alone.
    if (Guider* guide = Guider::instance(world)) guide->GuidFinished();
    engine::Object::Destroy(this);
}

GuiderPushView* GuiderPushView::instance(engine::World& world) { return SceneInstance<GuiderPushView>::Get(world); }

void GuiderPushView::Awake() {
    BaseView::Awake();
    SceneInstance<GuiderPushView>::Set(*this);
}

void GuiderPushView::PushContent(engine::World& world, const std::string& text) {
    if (GuiderPushView* view = instance(world)) view->PresentView(text);
}

void GuiderPushView::PresentView(const std::string& c) {
    // Stops the wait of an earlier hint, which would otherwise close the new one too soon.
    StopAllCoroutines();
    const engine::Handle<GuiderPushView> self(this);
    BaseView::PresentView(true);
    // Presenting may destroy this view, so the handle is checked before any member is used again.
    if (!self) return;
    if (engine::Text* label = text.get()) {
        label->SetText(c);
        engine::Entity* target = Target();
        if (auto* frame = target ? target->GetComponent<engine::RectTransform>() : nullptr)
            frame->SetSizeDelta(
                engine::Vector2(label->preferredWidth() + FRAME_PADDING, label->preferredHeight() + FRAME_PADDING));
    }
    StartCoroutine(DelayClose());
}

engine::Routine GuiderPushView::DelayClose() {
    co_await engine::WaitForSecondsRealtime{SHOW_SECONDS};
    BaseView::PresentView(false);
}

void RegisterGuiderTypes() {
    engine::ComponentRegistry::Register<Guider>("Guider")
        .Field("targetButton", &Guider::targetButton)
        .Field("finger", &Guider::finger);
    engine::ComponentRegistry::Register<GuiderCell>("GuiderCell");
    BaseView::RegisterType<GuiderPushView>("GuiderPushView").Field("text", &GuiderPushView::text);
}

}  // namespace game
