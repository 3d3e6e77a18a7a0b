/*
 * Maps a tween's progress to a rotation about y and applies it in local or world space.
 */
#include "framework/ui/TAdvanceRotation.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace game {
void TAdvanceRotation::SetTrans(float p) {
    // From 0 to 45, progress 0.5 gives 22.5 degrees; x and z are set to zero, replacing any
    // earlier tilt.
    const auto rotation = engine::Quaternion::Euler(0.0f, engine::Mathf::Lerp(fromY, toY, p), 0.0f);
    if (islocal) {
        transform().SetLocalRotation(rotation);
    } else {
        transform().SetRotation(rotation);
    }
}

void RegisterTAdvanceRotationTypes() {
    TBase::RegisterType<TAdvanceRotation>("TAdvanceRotation")
        .Field("fromY", &TAdvanceRotation::fromY)
        .Field("toY", &TAdvanceRotation::toY)
        .Field("islocal", &TAdvanceRotation::islocal);
}

}  // namespace game
