/*
 * Eases lpos from startPos to endPos in LateUpdate and places the detached transform at that
 * offset from its parent. MoveToRelativePos and Back only set the two ends and the clock. After
 * the outward move the component stays enabled, because a detached transform must be placed again
 * each frame; the end of the way back reattaches and disables it.
 */
#include "presentation/camera/CameraFollowProxy.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace game {

void CameraFollowProxy::Awake() {
    parent = transform().parent();
    SetEnabled(false);
}

void CameraFollowProxy::MoveToRelativePos(const engine::Vector3& relativeVec, float dur) {
    SetEnabled(true);
    forwardMode = true;
    ignoreDirection = false;
    // Read before SetParent detaches the transform, while the local position is still relative to
    // the turret.
    startPos = transform().localPosition();
    endPos = relativeVec;
    duration = dur;
    aniTime = 0;
    startAni = true;
    transform().SetParent(nullptr, true);
    transform().SetRotation(engine::Quaternion::identity);
}

void CameraFollowProxy::Back(float dur, bool ignoreDir) {
    forwardMode = false;
    ignoreDirection = ignoreDir;
    // startPos must be in the axes LateUpdate applies: a world offset with ignoreDir, else the
    // outward move's frame offset, copied before endPos is cleared.
    if (ignoreDir) {
        const engine::Transform* p = parent.get();
        startPos = p ? transform().position() - p->position() : transform().position();
    } else {
        startPos = endPos;
    }
    endPos = engine::Vector3::zero;
    duration = dur;
    aniTime = 0;
    startAni = true;
}

void CameraFollowProxy::LateUpdate() {
    engine::Transform* p = parent.get();
    if (!p) {
        engine::Object::Destroy(&entity());
        return;
    }
    // The cross product with up is horizontal, so the turret's pitch and roll do not tilt the
    // offset.
    z = engine::Vector3::Cross(p->right(), engine::Vector3::up);
    y = engine::Vector3::up;
    x = engine::Vector3::Cross(y, z);
    if (startAni) {
        aniTime += engine::Time::deltaTime();
        if (aniTime > duration) {
            aniTime = duration;
            startAni = false;
            if (!forwardMode) {
                transform().SetParent(p, false);
                transform().SetLocalPosition(engine::Vector3::zero);
                transform().SetLocalRotation(engine::Quaternion::identity);
                SetEnabled(false);
                return;
            }
        }
    }
    // A zero duration lands at once instead of dividing by zero.
    const float t = duration > 0 ? aniTime / duration : 1.0f;
    lpos = engine::Vector3::Lerp(startPos, endPos, engine::Mathf::SmoothStep(0.0f, 1.0f, t));
    const engine::Vector3 offset = ignoreDirection ? lpos : z * lpos.z + y * lpos.y + x * lpos.x;
    transform().SetPosition(p->position() + offset);
}

}  // namespace game
