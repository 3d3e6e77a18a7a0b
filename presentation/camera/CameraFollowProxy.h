#pragma once
// An anchor under a tank's turret that the camera follows in place of the
// tank. Idle it is a disabled child of the turret. A skill can move it out
// to an offset (detached, turning with the turret's yaw but not its pitch or
// roll) and back again; it eases both ways. When its turret is destroyed
// while it is out, it destroys itself.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class CameraFollowProxy : public TEngineBehaviour {
public:
    // Moves out to relativeVec (in the turret's flattened frame) over dur seconds.
    void MoveToRelativePos(const engine::Vector3& relativeVec, float dur);
    // Comes back over dur seconds; with ignoreDir from where it stands, in
    // world axes.
    void Back(float dur, bool ignoreDir);

    void Awake() override;
    void LateUpdate() override;

    engine::Handle<engine::Transform> parent;  // the turret it belongs to
    engine::Vector3 lpos;
    engine::Vector3 x, y, z;  // the frame axes
    engine::Vector3 startPos;
    engine::Vector3 endPos;
    bool startAni = false;
    float duration = 0;
    float aniTime = 0;
    bool forwardMode = true;
    bool ignoreDirection = false;
};

}  // namespace game
