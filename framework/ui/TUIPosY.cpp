#include "framework/ui/TUIPosY.h"

namespace game {
namespace {
const auto kRegistered = TBase::RegisterType<TUIPosY>("TUIPosY")
                             .Field("yFrom", &TUIPosY::yFrom)
                             .Field("yTo", &TUIPosY::yTo);
}  // namespace

void TUIPosY::SetTrans(float p) {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (!rectTransform) return;
    engine::Vector2 pos = rectTransform->anchoredPosition();
    pos.y = OutRangeLerp(yFrom, yTo, p);
    rectTransform->SetAnchoredPosition(pos);
}

}  // namespace game
