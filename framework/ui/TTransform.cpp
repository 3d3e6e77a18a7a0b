/*
 * Blends position, rotation and scale between two local poses for each progress value.
 */
#include "framework/ui/TTransform.h"

namespace game {
void TTransform::SetTrans(float p) {
    // An end without a marker keeps the pose last stored for it.
    if (from) {
        fromPos = from->localPosition();
        fromRot = from->localRotation();
        fromScale = from->localScale();
    }
    if (to) {
        toPos = to->localPosition();
        toRot = to->localRotation();
        toScale = to->localScale();
    }
    engine::Transform& t = transform();
    // Marker values are applied unconverted, so the poses match in space only under equivalent
    // parents.
    t.SetLocalPosition(engine::Vector3::Lerp(fromPos, toPos, p));
    t.SetLocalRotation(engine::Quaternion::Slerp(fromRot, toRot, p));
    t.SetLocalScale(engine::Vector3::Lerp(fromScale, toScale, p));
}

void RegisterTTransformTypes() {
    TBase::RegisterType<TTransform>("TTransform").Field("from", &TTransform::from).Field("to", &TTransform::to);
}

}  // namespace game
