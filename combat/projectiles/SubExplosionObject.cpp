/*
 * Runs a sub-shell through a repeatable cycle: parked at Start, launched by InitSubShell, exploded
 * by a contact or an outside trigger, then parked again. The exploded_ flag is the gate: while it
 * is set, contacts, pushes and further explosions are ignored, until a launch clears it.
 * ParentShellInitSubShell has to run before the first launch, because InitSubShell computes the
 * pose from the slot stored there. Parking and reviving both act on the bundle that Parts()
 * builds, and the trail and explosion effects run in client builds only.
 */
#include "combat/projectiles/SubExplosionObject.h"

#include <algorithm>

#include "combat/life/BaseLifeObject.h"
#include "combat/physics/AccelateForce.h"
#include "combat/physics/PositionInterpolation.h"
#include "combat/projectiles/FlightParts.h"
#include "combat/projectiles/IReuse.h"
#include "combat/projectiles/IConstruct_QuadObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/core/AppController.h"
#include "framework/tools/ResourcePath.h"
#include "netcode/roles/NetworkServer.h"
#include "combat/fx/BaseFX.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/TrailFX.h"

namespace game {
namespace {

using engine::Vector3;

using Pool = std::vector<engine::Handle<SubExplosionObject>>;

// Handles whose object is gone are dropped before the list is handed out. Since a call can erase
// entries, no iterator into the list may be kept across another call.
Pool& PoolOf(engine::World& world) {
    auto& objects = engine::WorldLocal<Pool, struct SubShellPoolTag>::In(world);
    std::erase_if(objects, [](const auto& o) { return !o; });
    return objects;
}

BaseLifeObject* LifeObjectAbove(const engine::Collider* c) {
    return c ? c->GetComponentInParent<BaseLifeObject>() : nullptr;
}

bool ClientBuild() { return AppController::Type() == ApplicationType::Client; }

}  // namespace

std::vector<IConstruct_QuadObject*>& SubExplosionObject::tempList(engine::World& world) {
    return engine::WorldLocal<std::vector<IConstruct_QuadObject*>, struct SubShellHitBlocksTag>::In(world);
}

const std::vector<engine::Handle<SubExplosionObject>>& SubExplosionObject::SubShellPool() {
    return PoolOf(engine::World::Current());
}

// ---------------------------------------------------------------- shell

engine::Rigidbody* SubExplosionObject::MyRigidBody() { return rigidBody.get(); }
engine::Collider* SubExplosionObject::MyCollider() { return colider.get(); }

// The speed is kept and only scaled: at 20 m/s with a multiplier of 0.5 the shell leaves at 10
// m/s. The direction is read back from the transform, so the length of dir does not enter the new
// velocity.
void SubExplosionObject::ChangeDirction(const Vector3& dir, float velocityMultiply) {
    const float speed = rigidBody ? rigidBody->velocity().magnitude() : 0.0f;
    transform().SetForward(dir);
    if (rigidBody) rigidBody->SetVelocity(transform().forward() * speed * velocityMultiply);
}

void SubExplosionObject::AddForce(const Vector3& vec) {
    if (exploded_ || !rigidBody || damage.isFinStabilized) return;
    rigidBody->AddForce(vec, engine::ForceMode::Acceleration);
}

void SubExplosionObject::SetDamageTrans() { damage.holderTrans = &transform(); }

void SubExplosionObject::TriggerOnHitByShell(const engine::Collision& collision) {
    const auto* server = entity().world().FindService<netcode::NetworkServer>();
    if (!server || !server->active() || !collision.collider) return;
    // The blocks on the struck entity and its ancestors are gathered first and called afterwards,
    // so a handler that changes the hierarchy cannot disturb the walk.
    std::vector<IConstruct_QuadObject*>& blocks = tempList(entity().world());
    blocks.clear();
    for (const engine::Entity* e = &collision.collider->entity(); e; e = e->parent())
        for (const auto& c : e->components())
            if (auto* q = dynamic_cast<IConstruct_QuadObject*>(c.get())) blocks.push_back(q);
    for (IConstruct_QuadObject* q : blocks) q->OnHitByShell(*this, collision);
    blocks.clear();
}

// Stops the flight dead and lets gravity take over, so the shell drops from where it is and can
// still explode on contact. The flag stays set until the next Init.
void SubExplosionObject::LoseKinetic() {
    if (exploded_) return;
    lostedKinetic = true;
    if (rigidBody) {
        rigidBody->SetVelocity(Vector3::zero);
        rigidBody->SetUseGravity(true);
    }
    if (colider) colider->SetEnabled(true);
}

engine::Transform* SubExplosionObject::FXTrans() {
    if (!trailRoot_) {
        LookUpParts();
        trailRoot_ = posInterpolation_ ? &posInterpolation_->transform() : &transform();
    }
    return trailRoot_.get();
}

// ---------------------------------------------------------------- the carrier

void SubExplosionObject::ParentShellInitSubShell(int i, float expand) {
    index = i;
    // Both values must be taken while still attached; after the detach the local position would be
    // a world position. A slot at (0.3, 0, 0) with expand 0.4 gives the direction (0.6, 0, 0.8),
    // so a larger expand means a narrower spread.
    startLocalPos = transform().localPosition();
    startLocalDir = (startLocalPos + Vector3::forward * expand).normalized();
    transform().SetParent(nullptr);
}

void SubExplosionObject::InitSubShell(engine::Entity* damSource, float shellSpeed) {
    exploded_ = false;
    damageSource = damSource;
    if (rigidBody) {
        rigidBody->SetCenterOfMass(Vector3::zero);
        // The stored slot is turned into world space with the carrier's pose of this moment, so
        // the spread follows the way the carrier is facing when it bursts.
        if (parentShellTrans) {
            rigidBody->SetPosition(parentShellTrans->TransformPoint(startLocalPos));
            rigidBody->SetVelocity(parentShellTrans->TransformDirection(startLocalDir) * shellSpeed);
        }
        // The transform is matched to the body by hand, so that the parts are armed and the trail
        // starts at the launch pose.
        transform().SetPosition(rigidBody->position());
        transform().SetForward(rigidBody->velocity());
    } else if (parentShellTrans) {
        transform().SetPosition(parentShellTrans->TransformPoint(startLocalPos));
        transform().SetForward(parentShellTrans->TransformDirection(startLocalDir));
    }
    Init();
    StartTrailFX();
}

// ---------------------------------------------------------------- flight

void SubExplosionObject::LookUpParts() {
    if (inited_) return;
    // Set even if the search finds nothing, so a shell without these parts does not search again
    // at each launch.
    inited_ = true;
    accelateForce_ = GetComponentInChildren<AccelateForce>(true);
    if (render) posInterpolation_ = render->GetComponentInChildren<PositionInterpolation>(true);
}

void SubExplosionObject::Init() {
    LookUpParts();
    exploded_ = false;
    lostedKinetic = false;
    // A contact left over from the previous flight would otherwise pick the victim of the next
    // explosion.
    cacheCollision.reset();
    cachedCollider = nullptr;
    Parts().Arm(true);
}

void SubExplosionObject::ApplyTriggerExplosion() {
    if (exploded_) return;
    // Set before any damage is dealt, so an explosion triggered in return by that damage stops at
    // the check above.
    exploded_ = true;
    if (!damageSource) damageSource = &entity();
    BaseLifeObject* hit = nullptr;
    // The collision of this flight has priority over cachedCollider. With neither, as after an
    // outside trigger in the air, hit stays null and area damage still has its centre point.
    if (cacheCollision) hit = LifeObjectAbove(cacheCollision->collider.get());
    if (!hit) hit = LifeObjectAbove(cachedCollider.get());
    if (damage.isAreaDamage) {
        const Vector3 point = colider ? colider->bounds().center : transform().position();
        damage.MakeRangeExplosion(hit, point, damageSource.get());
    } else {
        damage.MakeDamage(hit, damageSource.get(), CanHurtSelf());
    }
    PlayExplosionFX();
    DisableAfterExplosion();
}

void SubExplosionObject::DisableAfterExplosion() {
    LookUpParts();
    Parts().Disarm(*this);
    StopTrailFX();
}

// The bundle holds raw pointers taken from the handles at this moment, so it is built anew for
// each use and must not be stored.
FlightParts SubExplosionObject::Parts() const {
    return {render.get(), &extraRenders, colider.get(), rigidBody.get(), posInterpolation_.get(), accelateForce_.get()};
}

void SubExplosionObject::PlayExplosionFX() {
    if (!ClientBuild()) return;
    PlayPooledExplosionFX(ExplosionFXPath(), transform().position());
}

std::string SubExplosionObject::ExplosionFXPath() const { return ResourcePath::TankShellExplosionFXName(); }

void SubExplosionObject::StartTrailFX() {
    if (!ClientBuild()) return;
    FXPoolController* pools = FXPoolController::instance();
    // Without a pool, or if the fetched effect is not a TrailFX, the shell flies without a trail.
    auto* trail = pools ? dynamic_cast<TrailFX*>(pools->FetchFX(ResourcePath::TankShellTrailFXName())) : nullptr;
    if (!trail) return;
    trail->PlayPooledFX(false, this);
    trailFX = trail;
}

void SubExplosionObject::StopTrailFX() {
    if (!ClientBuild()) return;
    if (trailFX) trailFX->StopFX();
    // The trail is pooled, so the handle is given up once stopped; a later stop must not reach a
    // trail that may be serving another shell.
    trailFX = nullptr;
}

// ---------------------------------------------------------------- hooks

void SubExplosionObject::Awake() {
    // Parked inside a carrier that may be made inside a physics step, which
    // goes on before the start below puts it away: nothing may touch it.
    if (colider) colider->SetEnabled(false);
    if (rigidBody) rigidBody->SetDetectCollisions(false);
}

void SubExplosionObject::Start() {
    auto& pool = PoolOf(entity().world());
    if (std::find(pool.begin(), pool.end(), this) == pool.end()) pool.emplace_back(this);
    // Parking reuses the clean-up of an explosion, without its damage or effect.
    DisableAfterExplosion();
    SetDamageTrans();
}

void SubExplosionObject::OnDestroy() {
    auto& pool = PoolOf(entity().world());
    std::erase_if(pool, [this](const auto& o) { return o.get() == this; });
}

void SubExplosionObject::FixedUpdate() {
    if (!rigidBody) return;
    const Vector3 v = rigidBody->velocity();
    // The nose follows the flight path; a zero velocity has no direction, so the last heading
    // stays.
    if (v != Vector3::zero) transform().SetForward(v);
}

void SubExplosionObject::OnCollisionEnter(const engine::Collision& collision) {
    // Contacts still reported for the step it went off in hit nothing more.
    if (exploded_) return;
    // Stored first because ApplyTriggerExplosion finds the struck life object through it.
    // Construct blocks are told last, when the shell already counts as exploded.
    cacheCollision = collision;
    ApplyTriggerExplosion();
    TriggerOnHitByShell(collision);
}

void RegisterSubExplosionObjectTypes() {
    SubExplosionObject::Fields(engine::ComponentRegistry::Register<SubExplosionObject>("SubExplosionObject"));
}

}  // namespace game
