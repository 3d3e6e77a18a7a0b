#include "framework/ui/TAnchorMax.h"

namespace game {
namespace {
const auto kRegistered =
    TBase::RegisterType<TAnchorMax>("TAnchorMax").Field("from", &TAnchorMax::from).Field("to", &TAnchorMax::to);
}  // namespace

void TAnchorMax::SetTrans(float p) {
    if (!rect) rect = GetComponent<engine::RectTransform>();
    if (rect) rect->SetAnchorMax(engine::Vector2::Lerp(from, to, p));
}

}  // namespace game
