/*
 * Interpolates anchorMax of the RectTransform on its entity, looking the component up while none
 * is held; without one nothing moves.
 */
#include "framework/ui/TAnchorMax.h"

namespace game {
void TAnchorMax::SetTrans(float p) {
    if (!rect) rect = GetComponent<engine::RectTransform>();
    if (rect) rect->SetAnchorMax(engine::Vector2::Lerp(from, to, p));
}

void RegisterTAnchorMaxTypes() {
    TBase::RegisterType<TAnchorMax>("TAnchorMax").Field("from", &TAnchorMax::from).Field("to", &TAnchorMax::to);
}

}  // namespace game
