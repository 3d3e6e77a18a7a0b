/*
 * Shows a text field with a starting text and hands the user's answer to one stored callback.
 * ShowView finds the instance, Show stores the callback and opens the view, and either button ends
 * in Answer, which calls back and then closes.
 */
#include "framework/ui/TextModifyView.h"

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/SceneInstance.h"

namespace game {
TextModifyView* TextModifyView::Instance() { return SceneInstance<TextModifyView>::Get(); }

void TextModifyView::Awake() {
    SceneInstance<TextModifyView>::Set(*this);
    engine::WorldScope scope(entity().world());
    // A scene load takes the dialog away unanswered; what its callback
    // captured may be gone with the old scene.
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe([this](const engine::Scene&, engine::LoadSceneMode) {
        callBack.Reset();
        PresentView(false);
    });
    Bind();
}

// Again at start: a view added by code gets its buttons after waking.
void TextModifyView::Start() { Bind(); }

void TextModifyView::Bind() {
    // Cleared first, so binding in both Awake and Start still gives one answer per click.
    clicks_.clear();
    if (confirmButton) clicks_.push_back(confirmButton->onClick.Subscribe([this] { OnConfirmButtonClick(); }));
    if (cancelButton) clicks_.push_back(cancelButton->onClick.Subscribe([this] { OnCancelButtonClick(); }));
}

void TextModifyView::OnDestroy() {
    sceneLoaded_.Reset();
    clicks_.clear();
}

void TextModifyView::ShowView(const std::string& title, ViewCallback<bool, std::string> cb) {
    // With no instance the request is dropped and cb is not called.
    if (TextModifyView* view = Instance()) view->Show(title, std::move(cb));
}

void TextModifyView::Show(const std::string& title, ViewCallback<bool, std::string> cb) {
    ++shows_;
    if (textInput) textInput->SetText(title);
    // Takes the place of a callback still waiting for its answer.
    callBack = std::move(cb);
    PresentView(true);
}

void TextModifyView::OnConfirmButtonClick() { Answer(true, textInput ? textInput->text() : std::string()); }

void TextModifyView::OnCancelButtonClick() { Answer(false, std::string()); }

void TextModifyView::Answer(bool confirmed, const std::string& text) {
    const engine::Handle<TextModifyView> self(this);
    const uint64_t shows = shows_;
    callBack.TakeAndInvoke(confirmed, text);
    // The callback may destroy the dialog or show it again. If the count was 3 on entry and the
    // callback calls ShowView, it is now 4, and the dialog stays open for the new request.
    if (self && shows_ == shows) PresentView(false);
}

void RegisterTextModifyViewTypes() {
    BaseView::RegisterType<TextModifyView>("TextModifyView")
        .Field("textInput", &TextModifyView::textInput)
        .Field("confirmButton", &TextModifyView::confirmButton)
        .Field("cancelButton", &TextModifyView::cancelButton);
}

}  // namespace game
