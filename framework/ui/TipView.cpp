/*
 * Moves the tip's frame to a given entity and fills in its text; Awake registers the instance that
 * callers fetch.
 */
#include "framework/ui/TipView.h"

#include "framework/ui/SceneInstance.h"

namespace game {
TipView* TipView::instance() { return SceneInstance<TipView>::Get(); }

void TipView::Awake() { SceneInstance<TipView>::Set(*this); }

void TipView::PresentViewWithContent(engine::Entity* go, const std::string& content) {
    // Without an entity the frame stays put, while the text still changes.
    if (descRoot && go) descRoot->SetPosition(go->transform().position());
    if (contentText) contentText->SetText(content);
}

void RegisterTipViewTypes() {
    BaseView::RegisterType<TipView>("TipView")
        .Field("descRoot", &TipView::descRoot)
        .Field("contentText", &TipView::contentText);
}

}  // namespace game
