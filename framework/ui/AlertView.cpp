/*
 * Runs a scene's message box through static calls that forward to the instance registered in
 * Awake. A show with an answer sets the text, presents the view, then stores the callback and
 * plays its button group forward; a click goes through Answer, which runs the callback and closes
 * the box. The show steps raise shows_, and Answer compares it to learn whether its callback put
 * up another alert. Presenting can run outside code, so the steps after it first check that the
 * view still exists.
 */
#include "framework/ui/AlertView.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

void PlayGroup(const engine::Handle<TController>& group, bool forward) {
    if (group) group->Play(forward);
}
}  // namespace

AlertView* AlertView::instance() { return SceneInstance<AlertView>::Get(); }

void AlertView::Awake() {
    SceneInstance<AlertView>::Set(*this);
    engine::WorldScope scope(entity().world());
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](const engine::Scene&, engine::LoadSceneMode) { OnSceneLoaded(); });
    BindButtons();
}

// Again at start: a view added by code gets its buttons after waking.
void AlertView::Start() { BindButtons(); }

void AlertView::BindButtons() {
    // Drops the bindings made in Awake before Start binds again; otherwise one click would call
    // Answer twice.
    clicks_.clear();
    for (const auto& b : confirmButtons)
        if (b) clicks_.push_back(b->onClick.Subscribe([this] { OnConfirmButtonClick(); }));
    for (const auto& b : cancelButtons)
        if (b) clicks_.push_back(b->onClick.Subscribe([this] { OnCancelButtonClick(); }));
}

void AlertView::OnDestroy() {
    // The subscribed lambdas hold a plain this pointer, so they must go before the view does.
    sceneLoaded_.Reset();
    clicks_.clear();
}

// ---- entry points

void AlertView::ShowAlertView(const std::string& content) {
    if (AlertView* view = instance()) view->ShowAlertText(content);
}

void AlertView::ShowAlertView(const std::string& key, ViewCallback<bool> buttonCallBack, engine::TextAnchor alignment) {
    if (AlertView* view = instance()) view->ShowAlertText(key, std::move(buttonCallBack), alignment);
}

void AlertView::ShowQueryView(const std::string& content, ViewCallback<bool> buttonCallBack,
                              engine::TextAnchor alignment) {
    if (AlertView* view = instance()) view->ShowQueryViewText(content, std::move(buttonCallBack), alignment);
}

void AlertView::ShowAlertViewByLocalizeKey(const std::string& key) {
    if (AlertView* view = instance()) view->ShowAlertText(Localization::Get(key));
}

void AlertView::ShowAlertViewByLocalizeKey(const std::string& key, ViewCallback<bool> buttonCallBack) {
    if (AlertView* view = instance())
        view->ShowAlertText(Localization::Get(key), std::move(buttonCallBack), engine::TextAnchor::MiddleCenter);
}

void AlertView::ShowQueryViewByLocalizeKey(const std::string& key, ViewCallback<bool> buttonCallBack) {
    if (AlertView* view = instance())
        view->ShowQueryViewText(Localization::Get(key), std::move(buttonCallBack), engine::TextAnchor::MiddleCenter);
}

void AlertView::ShowButton(ViewCallback<bool> cb) {
    if (AlertView* view = instance()) view->ShowConfirmButton(std::move(cb));
}

void AlertView::HideView() {
    if (AlertView* view = instance()) view->CloseAlertText();
}

// ---- answers

void AlertView::OnConfirmButtonClick() { Answer(true); }

void AlertView::OnCancelButtonClick() { Answer(false); }

void AlertView::Answer(bool confirmed) {
    const engine::Handle<AlertView> self(this);
    // If shows_ is 4 at the click and the callback calls ShowQueryView, the two steps of that show
    // raise it to 6; the values differ and the new box stays open. A callback that shows nothing
    // leaves 4, and the box closes.
    const uint64_t shows = shows_;
    onConfirmOrCancel.TakeAndInvoke(confirmed);
    // An alert shown by the callback is the one on screen now: leave it open.
    if (self && shows_ == shows) CloseAlertText();
}

// ---- steps

void AlertView::SetText(const std::string& text) {
    if (alertText) alertText->SetText(text);
}

void AlertView::ShowAlertText(const std::string& text) {
    ++shows_;
    // Without this, a confirm click could still run the answer of the alert this text replaces.
    // The alignment is not touched, so it stays as an earlier show left it.
    onConfirmOrCancel.Reset();
    SetText(text);
    PresentView(true);
}

void AlertView::ShowAlertText(const std::string& text, ViewCallback<bool> callback, engine::TextAnchor alignment) {
    ++shows_;
    SetText(text);
    if (alertText) alertText->SetAlignment(alignment);
    // PresentView notifies listeners and may run finish callbacks, which can destroy this view;
    // the handle then reads as empty and the buttons are skipped.
    const engine::Handle<AlertView> self(this);
    PresentView(true);
    if (self) ShowConfirmButton(std::move(callback));
}

void AlertView::ShowConfirmButton(ViewCallback<bool> callback) {
    // Counted here as well as in ShowAlertText because ShowButton reaches this step directly: a
    // callback that only adds a new confirm button must also keep the box open.
    ++shows_;
    onConfirmOrCancel = std::move(callback);
    PlayGroup(confirmButtonController, true);
}

void AlertView::ShowQueryViewText(const std::string& text, ViewCallback<bool> callback, engine::TextAnchor alignment) {
    ++shows_;
    SetText(text);
    if (alertText) alertText->SetAlignment(alignment);
    const engine::Handle<AlertView> self(this);
    PresentView(true);
    if (self) ShowQueryButtons(std::move(callback));
}

void AlertView::ShowQueryButtons(ViewCallback<bool> callback) {
    ++shows_;
    onConfirmOrCancel = std::move(callback);
    PlayGroup(queryButtonsController, true);
}

void AlertView::CloseAlertText() {
    // Dropped before PresentView, since a listener called from there may store a new answer that a
    // later reset would wipe.
    onConfirmOrCancel.Reset();
    const engine::Handle<AlertView> self(this);
    PresentView(false);
    if (!self) return;
    PlayGroup(confirmButtonController, false);
    PlayGroup(queryButtonsController, false);
}

void AlertView::OnSceneLoaded() { CloseAlertText(); }

void RegisterAlertViewTypes() {
    BaseView::RegisterType<AlertView>("AlertView")
        .Field("alertText", &AlertView::alertText)
        .Field("confirmButtonController", &AlertView::confirmButtonController)
        .Field("queryButtonsController", &AlertView::queryButtonsController)
        .Field("confirmButtons", &AlertView::confirmButtons)
        .Field("cancelButtons", &AlertView::cancelButtons);
}

}  // namespace game
