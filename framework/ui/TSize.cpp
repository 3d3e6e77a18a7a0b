#include "framework/ui/TSize.h"

namespace game {
namespace {
const auto kRegistered = TBase::RegisterType<TSize>("TSize").Field("from", &TSize::from).Field("to", &TSize::to);
}  // namespace

void TSize::SetTrans(float p) {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (rectTransform) rectTransform->SetSizeDelta(engine::Vector2::Lerp(from, to, p));
}

}  // namespace game
