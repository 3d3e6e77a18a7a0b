/*
 * Sets the size delta of the entity's RectTransform for each progress value; the component is
 * looked up while the handle is empty.
 */
#include "framework/ui/TUISize.h"

namespace game {
void TUISize::SetTrans(float p) {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (rectTransform) rectTransform->SetSizeDelta(engine::Vector2::Lerp(from, to, p));
}

void RegisterTUISizeTypes() {
    TBase::RegisterType<TUISize>("TUISize").Field("from", &TUISize::from).Field("to", &TUISize::to);
}

}  // namespace game
