/*
 * Lobs a sub-shell from its carrier onto a pattern point chosen by its slot index. InitSubShell
 * lets the base class place it at rest, works out the target from the carrier's pose, then solves
 * for the launch speed that a fixed launch direction needs under the lobber shell gravity. The
 * order matters, because the distance is measured from the placed position.
 */
#include "roster/t80/T80SubExplosionObject.h"

#include <cmath>

#include "combat/fx/BaseFX.h"
#include "combat/weapons/CommonValue.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/tools/TTool.h"

namespace game {
namespace {

constexpr float kLobLift = 1.5f;  // upward part added to the unit direction to the target
}  // namespace

const std::array<engine::Vector2, T80SubExplosionObject::kMaxSubShells>&
T80SubExplosionObject::ferdinandeTargetPoses() {
    static const std::array<engine::Vector2, kMaxSubShells> poses{{
        {-2.4f, 2.2f},
        {0.02f, 2.8f},
        {2.4f, 2.2f},
        {-2.2f, 0.1179f},
        {0.0485f, 0.1179f},
        {2.2f, 0.1179f},
        {-1.261f, -1.242f},
        {0.0985f, -1.862f},
        {1.538f, -1.242f},
    }};
    return poses;
}

void T80SubExplosionObject::RefreshFerdinandeTargetPos() {
    const engine::Transform* carrier = parentShellTrans.get();
    if (!carrier) {
        ferdinandeTargetPostion = transform().position();
        return;
    }
    // Flattening the heading keeps the pattern's full size when the carrier is pitched. r is f
    // turned 90 degrees clockwise: (0, 0, 1) gives (1, 0, 0).
    engine::Vector3 f = carrier->forward();
    f.y = 0;
    f = f.normalized();
    const engine::Vector3 r(f.z, 0, -f.x);
    const auto& poses = ferdinandeTargetPoses();
    // A slot past the pattern takes its last point rather than reading past it.
    const engine::Vector2 offset = poses[index >= 0 && index < kMaxSubShells ? index : kMaxSubShells - 1];
    // Slot 0 lands 2.4 m to the left and 2.2 + 6 = 8.2 m ahead, at the carrier's own height.
    ferdinandeTargetPostion = carrier->position() + r * offset.x + f * (offset.y + forwardOffset);
}

void T80SubExplosionObject::InitSubShell(engine::Entity* damSource, float /*shellSpeed*/) {
    SubExplosionObject::InitSubShell(damSource, 0);  // placed on its slot, at rest
    RefreshFerdinandeTargetPos();
    const engine::Vector3 from = rigidBody ? rigidBody->position() : transform().position();
    const engine::Vector3 d = ferdinandeTargetPostion - from;
    // For a level target the lift gives a slope of 1.5, a launch of about 56 degrees.
    const engine::Vector3 dir = (d.normalized() + engine::Vector3(0, kLobLift, 0)).normalized();
    const float s2 = TTool::GetSqrSpeedOfParabolaTrajectory(d, dir, CommonValue::LobberTankShellGravity());
    // A result that is not positive offers no usable speed, so the shell starts at rest and the
    // root never sees a negative.
    const float speed = s2 > 0 ? std::sqrt(s2) : 0;
    if (engine::Rigidbody* body = rigidBody.get()) {
        body->SetVelocity(dir * speed);
        transform().SetPosition(body->position());
    }
    transform().SetForward(dir);
}

void RegisterT80SubExplosionObjectTypes() {
    T80SubExplosionObject::Fields(engine::ComponentRegistry::Register<T80SubExplosionObject>("T80SubExplosionObject"));
}

}  // namespace game
