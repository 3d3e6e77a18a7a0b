/*
 * Places the entity on the line between two points for each progress value handed in, writing a
 * world or a local position.
 */
#include "framework/ui/TPosition.h"

#include "engine/core/Transform.h"

namespace game {
void TPosition::SetTrans(float p) {
    const engine::Vector3 v = engine::Vector3::Lerp(from, to, p);
    if (useWorldPos) {
        transform().SetPosition(v);
    } else {
        transform().SetLocalPosition(v);
    }
}

// Equal ends make a tween that holds still until a caller changes one.
void TPosition::GetCurrentPosAsTo() { from = to = transform().localPosition(); }

void RegisterTPositionTypes() {
    TBase::RegisterType<TPosition>("TPosition")
        .Field("from", &TPosition::from)
        .Field("to", &TPosition::to)
        .Field("useWorldPos", &TPosition::useWorldPos);
}

}  // namespace game
