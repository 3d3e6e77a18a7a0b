/*
 * Tilts the visible body by the positions of four spring points. Start builds the points and
 * subscribes to the tank's moves and to the interpolation of the corners' parent. Moves, bumps and
 * shots only add velocity to the points; the interpolation callback integrates them and then
 * places the body from their midpoints. The physics step compares two move flags to notice a stop,
 * and firing can also push the real rigid body.
 */
#include "combat/physics/DamperBody.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/physics/Damper.h"
#include "combat/physics/PositionInterpolation.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
DamperBody::DamperBody() = default;
DamperBody::~DamperBody() = default;

BaseTankBody* DamperBody::TankBody() {
    if (!tankBodyLooked_) {
        // Set before the search, so a failed lookup is remembered too and the parents are not
        // walked again on later calls.
        tankBodyLooked_ = true;
        tankBody_ = GetComponentInParent<BaseTankBody>();
    }
    return tankBody_.get();
}

void DamperBody::Start() {
    inited = true;
    const auto make = [this](bool front, const engine::Handle<engine::Transform>& target) {
        auto d = std::make_unique<Damper>(front, target);
        // The settings are copied into each point here, so changing k, m, c or ylimit after Start
        // does not reach them.
        d->SetProperty(k, m, c, ylimit);
        return d;
    };
    dumperFl = make(true, targetFl);
    dumperFr = make(true, targetFr);
    dumperBl = make(false, targetBl);
    dumperBr = make(false, targetBr);

    if (BaseTankBody* tank = TankBody())
        moveSubscription_ = tank->onMove.Subscribe([this](engine::Vector2 dir, bool fwd) { OnMove(dir, fwd); });

    engine::Transform* holder = targetFl ? targetFl->parent() : nullptr;
    if (!holder) {
        if (const auto& log = DLogError())
            log->L("DamperBody '" + entity().name() + "' 缺少前左角点或其父物体，车身不随悬挂摆动");
        // The move subscription stays, but without interpolation updates the points are never
        // integrated and the body keeps its pose.
        return;
    }
    posInterpolation = holder->entity().GetOrAddComponent<PositionInterpolation>();
    interpolationSubscription_ =
        posInterpolation->onInterpolationUpdated.Subscribe([this] { OnInterpolationUpdated(); });
}

void DamperBody::OnDestroy() {
    // Both callbacks capture this, so they are released before the component goes away.
    interpolationSubscription_.Reset();
    moveSubscription_.Reset();
}

void DamperBody::Kick(Damper* d, float v) {
    if (d) d->AddVec(v);
}

void DamperBody::HeadUp(bool headUp) {
    const float v = headUp ? 1.0f : -1.0f;
    Kick(dumperFl.get(), v);
    Kick(dumperFr.get(), v);
    Kick(dumperBl.get(), -v);
    Kick(dumperBr.get(), -v);
}

// Equal flags mean nose up: with forwardMove false, passing false lifts the nose and passing true
// dips it.
void DamperBody::StartMove(bool startMove) { HeadUp(forwardMove == startMove); }

void DamperBody::Bump() {
    for (Damper* d : {dumperFl.get(), dumperFr.get(), dumperBl.get(), dumperBr.get()}) Kick(d, -s);
}

void DamperBody::Left() {
    // Left points go up and right points down, so the model rolls towards its right side.
    Kick(dumperFl.get(), s);
    Kick(dumperBl.get(), s);
    Kick(dumperFr.get(), -s);
    Kick(dumperBr.get(), -s);
}

void DamperBody::Right() {
    Kick(dumperFl.get(), -s);
    Kick(dumperBl.get(), -s);
    Kick(dumperFr.get(), s);
    Kick(dumperBr.get(), s);
}

void DamperBody::FireRecoil(const engine::Vector3& fireForward) {
    // The points do not exist before Start has run.
    if (!inited) return;
    engine::Transform* parent = transform().parent();
    const engine::Vector3 v = parent ? parent->InverseTransformDirection(fireForward) : fireForward;
    for (Damper* d : {dumperFl.get(), dumperFr.get(), dumperBl.get(), dumperBr.get()}) {
        if (!d || !d->target) continue;
        // Each corner is kicked by how far the shot points its way. Firing along (0, 0, 1), a
        // corner at (1, 0, 1) gets about +0.71 and one at (1, 0, -1) about -0.71, so the nose
        // rises.
        Kick(d, engine::Vector3::Dot(v, d->target->localPosition().normalized()));
    }
    BaseTankBody* tank = TankBody();
    // A tank in contact with something other than a rigid body gets the visual kick but no push.
    if (!tank || (tank->HasCollision() && !tank->StandOnRigidBody())) return;
    if (engine::Rigidbody* body = tank->RigidBody())
        body->AddForce(fireForward * -kRecoilImpulse, engine::ForceMode::Impulse);
}

void DamperBody::OnMove(engine::Vector2 /*dir*/, bool fwd) {
    moved = true;
    // Pitches on the first move after a step without one, or on a change of direction; steady
    // driving adds no kick.
    if (!lastTimeMove) {
        forwardMove = fwd;
        HeadUp(fwd);
    } else if (forwardMove != fwd) {
        HeadUp(fwd);
    }
    forwardMove = fwd;
}

void DamperBody::FixedUpdate() {
    // Stopping pitches the body the other way.
    if (!moved && lastTimeMove) HeadUp(!forwardMove);
    // Shifted after the stop test, which needs the old value; clearing moved then makes the next
    // step depend on a fresh move call.
    lastTimeMove = moved;
    moved = false;
}

void DamperBody::OnInterpolationUpdated() {
    if (!dumperFl || !dumperFr || !dumperBl || !dumperBr) return;
    // All four points advance before any midpoint is taken, so the pose comes from a single
    // moment.
    for (Damper* d : {dumperFl.get(), dumperFr.get(), dumperBl.get(), dumperBr.get()}) d->Update();
    f = (dumperFl->position + dumperFr->position) * 0.5f;
    b = (dumperBl->position + dumperBr->position) * 0.5f;
    l = (dumperFl->position + dumperBl->position) * 0.5f;
    r = (dumperFr->position + dumperBr->position) * 0.5f;
    forward = f - b;
    right = r - l;
    const engine::Vector3 centre =
        (dumperFl->position + dumperFr->position + dumperBl->position + dumperBr->position) * 0.25f;
    // Forward cross right gives the up axis: (0, 0, 1) and (1, 0, 0) yield (0, 1, 0). Height
    // differences between the points thus become pitch and roll.
    transform().SetPositionAndRotation(centre,
                                       engine::Quaternion::LookRotation(f - b, engine::Vector3::Cross(forward, right)));
}

void RegisterDamperBodyTypes() {
    engine::ComponentRegistry::Register<DamperBody>("DamperBody")
        .Field("k", &DamperBody::k)
        .Field("m", &DamperBody::m)
        .Field("c", &DamperBody::c)
        .Field("ylimit", &DamperBody::ylimit)
        .Field("s", &DamperBody::s)
        .Field("targetFl", &DamperBody::targetFl)
        .Field("targetFr", &DamperBody::targetFr)
        .Field("targetBl", &DamperBody::targetBl)
        .Field("targetBr", &DamperBody::targetBr);
}

}  // namespace game
