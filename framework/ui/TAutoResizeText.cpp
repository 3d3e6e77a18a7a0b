/*
 * Sets a text's height to the larger of its preferred height and a floor. The text class and the
 * filter each pass their own floor and flag to FitHeight, which fills them on the first call that
 * finds a RectTransform.
 */
#include "framework/ui/TAutoResizeText.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace game {
void FitHeight(engine::Text& text, float& minYSize, bool& inited) {
    engine::RectTransform* rt = text.rectTransform();
    if (!rt) return;
    if (!inited) {
        // The floor is read once, before the first resize; read later, a grown height would become
        // the minimum. With a floor of 40, a preferred 65 gives 65 and a preferred 20 gives 40.
        inited = true;
        minYSize = rt->rect().height;
    }
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, std::max(text.preferredHeight(), minYSize));
}

void TAutoResizeText::SetText(std::string value) {
    engine::Text::SetText(std::move(value));
    AdjustHeight();
}

void TAutoResizeText::AdjustHeight() { FitHeight(*this, minYSize, inited); }

void TextSizeFilter::OnUpdateText() {
    if (!inited && !text) text = entity().GetComponent<engine::Text>();
    if (text) FitHeight(*text, minYSize, inited);
}

void RegisterTAutoResizeTextTypes() {
    engine::ComponentRegistry::Register<TAutoResizeText>("TAutoResizeText").Inherits<engine::Text>();
    engine::ComponentRegistry::Register<TextSizeFilter>("TextSizeFilter").Field("text", &TextSizeFilter::text);
}

}  // namespace game
