/*
 * Sequences a jump: FlyTo stores the point, and after a delay the launch sets the hull's velocity
 * and begins a balancing phase that FixedUpdate carries on until its time is up. The launch hands
 * over to the physics steps through keepBalance, middleVec and startBalanceTime. FlyToFX is a
 * separate path that touches only animation and sound, so it can run on a tank that does not jump.
 */
#include "roster/firetank/FireTankFlySystemController.h"

#include <vector>

#include "combat/bodies/BattleSceneType.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "roster/firetank/FireTank.h"

namespace game {
FireTank* FireTankFlySystemController::Tank() {
    // A body named by the template is used as it is; the search upward runs only while the handle
    // is empty.
    if (!fireTankBody) fireTankBody = GetComponentInParent<FireTank>();
    return fireTankBody.get();
}

void FireTankFlySystemController::FlyTo(const engine::Vector3& point) {
    cacheFlyToPoint = point;
    StartCoroutine(LaunchAfterDelay());
}

engine::Routine FireTankFlySystemController::LaunchAfterDelay() {
    co_await engine::WaitForSeconds{kLaunchDelay};
    if (!jumpSound) {
        // The jump sound is the entity's second sound source.
        std::vector<engine::AudioSource*> sources = GetComponents<engine::AudioSource>();
        // An entity with fewer than two sound sources jumps silently.
        if (sources.size() > 1) jumpSound = sources[1];
    }
    if (engine::AudioSource* s = jumpSound.get()) s->Play();
    keepBalance = true;
    // Aims halfway between the hull's present up direction and the vertical: a hull tilted by 40
    // degrees is pulled toward 20. The direction is fixed here for the whole phase.
    middleVec = (transform().up() + engine::Vector3::up).normalized();
    startBalanceTime = engine::Time::time();
    FireTank* tank = Tank();
    // Without angular drag the balancing torque meets no damping; FixedUpdate sets the drag again
    // when the phase ends.
    if (engine::Rigidbody* body = tank ? tank->RigidBody() : nullptr) body->SetAngularDrag(0);
    // A world with no known scene type gets no launch either, though the sound and the balancing
    // have begun by now.
    const std::optional<BattleSceneType> scene = CurrentBattleSceneType(entity().world());
    if (scene && *scene == BattleSceneType::Normal) JumpTo(cacheFlyToPoint);
}

void FireTankFlySystemController::JumpTo(const engine::Vector3& target) {
    FireTank* tank = Tank();
    engine::Rigidbody* body = tank ? tank->RigidBody() : nullptr;
    if (!body) return;
    const engine::Vector3 from = body->position();
    const engine::Vector3 velocity =
        TTool::GetVelocityOfFixHeightParabola(target - from, h, maxV, engine::Physics::gravity().y);
    const engine::Vector3 facing = cacheFlyToPoint - from;
    // Only the ground direction counts for the heading. A point straight above or below the hull
    // gives none, so the hull keeps the heading it has.
    if (facing.x != 0 || facing.z != 0) tank->RotateTowards({facing.x, facing.z}, true);
    tank->ChangeVelocity(velocity, true);
}

void FireTankFlySystemController::FixedUpdate() {
    if (!keepBalance) return;
    FireTank* tank = Tank();
    engine::Rigidbody* body = tank ? tank->RigidBody() : nullptr;
    // The cross product turns the hull's up direction toward middleVec and shrinks as they align:
    // 20 degrees apart gives about 20 * 0.34 = 6.8, and none is left once they match.
    if (body) body->AddTorque(engine::Vector3::Cross(transform().up(), middleVec) * kBalanceTorque);
    if (engine::Time::time() - startBalanceTime > kBalanceTime) {
        keepBalance = false;
        if (body) body->SetAngularDrag(kLandedAngularDrag);
    }
}

void FireTankFlySystemController::PlayClip(const char* clip) {
    // Connected at first use, since this class has no Start of its own to do it.
    if (!fly_.ani) fly_.ani = animationCpnt;
    if (!fly_.ani) return;
    fly_.SetClip(clip);
    fly_.PlayForward();
}

void FireTankFlySystemController::FlyToFX() {
    PlayClip("OpenFlySystem");
    if (engine::AudioSource* s = audioSource.get()) s->Play();
    StartCoroutine(CloseJetsAfter());
}

engine::Routine FireTankFlySystemController::CloseJetsAfter() {
    co_await engine::WaitForSeconds{kCloseAfter};
    // Closing is a clip of its own played forward, not the opening clip run backward.
    PlayClip("CloseFlySystem");
}

void FireTankFlySystemController::OnDead() {
    SkillController::OnDead();
    keepBalance = false;
    if (engine::Animation* a = animationCpnt.get()) a->Stop();
}

void RegisterFireTankFlySystemControllerTypes() {
    // Only what a template may set is registered; the jump's running state stays out.
    engine::ComponentRegistry::Register<FireTankFlySystemController>("FireTankFlySystemController")
        .Field("fireTankBody", &FireTankFlySystemController::fireTankBody)
        .Field("animationCpnt", &FireTankFlySystemController::animationCpnt)
        .Field("audioSource", &FireTankFlySystemController::audioSource)
        .Field("jumpSound", &FireTankFlySystemController::jumpSound)
        .Field("h", &FireTankFlySystemController::h)
        .Field("maxV", &FireTankFlySystemController::maxV);
}

}  // namespace game
