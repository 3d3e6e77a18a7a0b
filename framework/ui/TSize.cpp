/*
 * Sets the size delta of the entity's RectTransform for each progress value, and does nothing
 * while it has none.
 */
#include "framework/ui/TSize.h"

namespace game {
void TSize::SetTrans(float p) {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (rectTransform) rectTransform->SetSizeDelta(engine::Vector2::Lerp(from, to, p));
}

void RegisterTSizeTypes() { TBase::RegisterType<TSize>("TSize").Field("from", &TSize::from).Field("to", &TSize::to); }

}  // namespace game
