#pragma once
// Moves its entity between the local poses of two marker transforms, read
// again at every step so moving markers are followed.
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/ui/TBase.h"

namespace game {

class TTransform : public TBase {
public:
    engine::Handle<engine::Transform> from;
    engine::Handle<engine::Transform> to;
    engine::Vector3 fromPos;
    engine::Vector3 toPos;
    engine::Quaternion fromRot;
    engine::Quaternion toRot;
    engine::Vector3 fromScale;
    engine::Vector3 toScale;

    void SetTrans(float p) override;
};

}  // namespace game
