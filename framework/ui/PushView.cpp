/*
 * Shows a message in the current world's toast and keeps a single close timer for it. The view
 * registers itself on waking, and presenting stops the pending close, opens the base view, fits
 * the frame to the text and restarts the wait.
 */
#include "framework/ui/PushView.h"

#include "engine/ui/RectTransform.h"
#include "framework/ui/SceneInstance.h"

namespace game {
PushView* PushView::instance() { return SceneInstance<PushView>::Get(); }

void PushView::Awake() { SceneInstance<PushView>::Set(*this); }

void PushView::PushContent(const std::string& c) {
    if (PushView* view = instance()) view->PresentView(c);
}

void PushView::PresentView(const std::string& c) {
    if (delayedClose_) StopCoroutine(delayedClose_);
    delayedClose_ = {};
    const engine::Handle<PushView> self(this);
    BaseView::PresentView(true);
    // If the component is destroyed while the base view opens, the handle reads null and no member
    // is touched.
    if (!self) return;
    if (text) {
        text->SetText(c);
        engine::Entity* target = Target();
        if (auto* frame = target ? target->GetComponent<engine::RectTransform>() : nullptr) {
            frame->SetSizeDelta(
                engine::Vector2(text->preferredWidth() + FRAME_PADDING, text->preferredHeight() + FRAME_PADDING));
        }
    }
    delayedClose_ = StartCoroutine(DelayClose());
}

engine::Routine PushView::DelayClose() {
    co_await engine::WaitForSecondsRealtime{SHOW_SECONDS};
    // The finished wait is forgotten before closing, so a later message has nothing to stop.
    delayedClose_ = {};
    BaseView::PresentView(false);
}

void RegisterPushViewTypes() { BaseView::RegisterType<PushView>("PushView").Field("text", &PushView::text); }

}  // namespace game
