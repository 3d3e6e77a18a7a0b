/*
 * Presents a message and starts a coroutine that closes it after a real-time wait, while a click
 * cancels that wait and closes the view itself. The handle delayedClose_ marks the pending wait,
 * so at most one is left running.
 */
#include "framework/ui/AutoCloseView.h"

namespace game {
void AutoCloseView::Awake() {
    click_.Bind(clickArea.get(), [this] { OnClick(); });
}

void AutoCloseView::PresentViewWithContent(const std::string& content, ViewCallback<> viewCloseCallBack) {
    if (contentText) {
        if (!content.empty()) contentText->SetText(content);
        // The delayed close hid the text; a new message shows it again.
        contentText->entity().SetActive(true);
    }
    if (viewCloseCallBack) onCloseCallBack = std::move(viewCloseCallBack);
    const engine::Handle<AutoCloseView> self(this);
    PresentView(true);
    if (!self) return;
    // With a delay of 1 second and a second message at 0.7, the old wait would close the new
    // message after only 0.3 seconds.
    if (delayedClose_) StopCoroutine(delayedClose_);
    delayedClose_ = StartCoroutine(DelayCloseView());
}

engine::Routine AutoCloseView::DelayCloseView() {
    co_await engine::WaitForSecondsRealtime{delayTime};
    // Cleared before closing, so code run by the close does not try to stop this routine while it
    // is executing.
    delayedClose_ = {};
    if (contentText) contentText->entity().SetActive(false);
    PresentView(false);
}

void AutoCloseView::OnClick() {
    if (delayedClose_) StopCoroutine(delayedClose_);
    delayedClose_ = {};
    PresentView(false);
}

void RegisterAutoCloseViewTypes() {
    BaseView::RegisterType<AutoCloseView>("AutoCloseView")
        .Field("contentText", &AutoCloseView::contentText)
        .Field("delayTime", &AutoCloseView::delayTime)
        .Field("clickArea", &AutoCloseView::clickArea);
}

}  // namespace game
