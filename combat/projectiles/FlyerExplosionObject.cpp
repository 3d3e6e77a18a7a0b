/*
 * Adds to the commanded projectile what a shell needs in flight: launch sound, trail, changes of
 * course, and notice to the blocks it hits. Init runs the base launch first, then starts sound and
 * trail, records time and place, and raises the init event of the object's world. The trail is
 * stopped both when the shell loses its speed and when it is disarmed. Shells are listed per world
 * from Start to OnDestroy, and IShellPool joins them with the sub-shells.
 */
#include "combat/projectiles/FlyerExplosionObject.h"

#include <algorithm>

#include "combat/physics/PositionInterpolation.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "combat/projectiles/IConstruct_QuadObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/Config.h"
#include "framework/tools/ResLoader.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/TrailFX.h"

namespace game {
namespace {

using FlyerPool = std::vector<engine::Handle<FlyerExplosionObject>>;

FlyerPool& FlyerPoolOf(engine::World& world) {
    auto& objects = engine::WorldLocal<FlyerPool, struct FlyerPoolTag>::In(world);
    std::erase_if(objects, [](const auto& o) { return !o; });
    return objects;
}

}  // namespace

std::vector<IConstruct_QuadObject*>& FlyerExplosionObject::tempList(engine::World& world) {
    return engine::WorldLocal<std::vector<IConstruct_QuadObject*>, struct FlyerHitBlocksTag>::In(world);
}

FlyerExplosionObject::~FlyerExplosionObject() = default;

const std::vector<engine::Handle<FlyerExplosionObject>>& FlyerExplosionObject::FlyerExplosionObjectsPool() {
    return FlyerPoolOf(engine::World::Current());
}

// Builds a new list of raw pointers, flyers first. It doesn't follow later changes, so use it at
// once and don't keep it.
std::vector<IShell*> FlyerExplosionObject::IShellPool() {
    std::vector<IShell*> out;
    for (const auto& f : FlyerExplosionObjectsPool()) out.push_back(f.get());
    for (const auto& s : SubExplosionObject::SubShellPool()) out.push_back(s.get());
    return out;
}

engine::Event<FlyerExplosionObject&>& FlyerExplosionObject::onFlyerObjectInit(engine::World& world) {
    return engine::WorldLocal<engine::Event<FlyerExplosionObject&>, struct FlyerObjectInitTag>::In(world);
}

engine::Event<FlyerExplosionObject&>& FlyerExplosionObject::onFlyerObjectInit() {
    return onFlyerObjectInit(engine::World::Current());
}

// ---------------------------------------------------------------- what others do to it

void FlyerExplosionObject::ChangeDirction(const engine::Vector3& dir, float velocityMultiply) {
    // Read before the turn: a speed of 100 with a multiplier of 0.5 gives 50 along the new
    // forward. Without a rigid body only the direction changes.
    const float speed = rigidBody ? rigidBody->velocity().magnitude() : 0.0f;
    transform().SetForward(dir);
    if (rigidBody) rigidBody->SetVelocity(transform().forward() * (speed * velocityMultiply));
}

void FlyerExplosionObject::SetDamageTrans() { damage.holderTrans = &transform(); }

void FlyerExplosionObject::TriggerOnHitByShell(const engine::Collision& collision) {
    if (!ServerActive() || !collision.collider) return;
    std::vector<IConstruct_QuadObject*>& blocks = tempList(entity().world());
    blocks.clear();
    // Walks from the struck entity up to the root, so nearer blocks come first. They are gathered
    // before any is told, so a block that changes its entity or parents can't disturb the walk.
    // OnHitByShell must not lead back here, as the list is shared within the world.
    for (engine::Entity* e = &collision.collider->entity(); e; e = e->parent())
        for (const auto& c : e->components())
            if (auto* block = dynamic_cast<IConstruct_QuadObject*>(c.get())) blocks.push_back(block);
    for (IConstruct_QuadObject* block : blocks) block->OnHitByShell(*this, collision);
    blocks.clear();
}

void FlyerExplosionObject::Transport(const engine::Vector3& newPos) {
    transform().SetPosition(newPos);
    // Smoothing and trail restart at the new place; otherwise they would carry on from the old one
    // and show the jump.
    if (posInterpolation) posInterpolation->InitStart();
    if (trailFX) trailFX->ResetTrail();
}

void FlyerExplosionObject::LoseKinetic() {
    CommandAbleExplosionObject::LoseKinetic();
    StopTrailFX();
}

// ---------------------------------------------------------------- sound and trail

void FlyerExplosionObject::PlayLaunchSound() {
    if (!Config::instance().activateFX) return;
    if (!luanchSound) {
        auto* source = entity().AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        luanchSound = source;
    }
    if (!luanchSound->clip()) luanchSound->SetClip(ResLoader::Load<engine::AudioClip>(LuanchSoundPath()));
    luanchSound->Play();
}

void FlyerExplosionObject::StartTrailFX() {
    if (posInterpolation) posInterpolation->InitStart();
    FXPoolController* pools = FXPoolController::instance();
    auto* trail = pools ? dynamic_cast<TrailFX*>(pools->FetchFX(TrailFXPath())) : nullptr;
    if (!trail) return;
    trail->PlayPooledFX(false, this);
    trailFX = trail;
}

void FlyerExplosionObject::StopTrailFX() {
    if (trailFX) trailFX->StopFX();
    // Forgetting the effect keeps a second call from stopping it after the pool may have handed it
    // to another shell.
    trailFX = nullptr;
}

engine::Transform* FlyerExplosionObject::FXTrans() {
    // The first answer is kept. posInterpolation is found by the base Init or
    // DisableAfterExplosion, so a call before that settles on the shell's own transform.
    if (!trailRoot) trailRoot = posInterpolation ? &posInterpolation->transform() : &transform();
    return trailRoot.get();
}

// ---------------------------------------------------------------- flight

void FlyerExplosionObject::Init() {
    CommandAbleExplosionObject::Init();
    PlayLaunchSound();
    StartTrailFX();
    initTime = engine::Time::time();
    // The shell has to be in place before Init runs, since its position is taken here as the
    // start.
    initPos = transform().position();
    onFlyerObjectInit(entity().world()).Invoke(*this);
    // Comes after the event, so a record replaced by a listener still gets this transform.
    SetDamageTrans();
}

void FlyerExplosionObject::DisableAfterExplosion() {
    CommandAbleExplosionObject::DisableAfterExplosion();
    StopTrailFX();
}

// ---------------------------------------------------------------- hooks

void FlyerExplosionObject::Start() {
    CommandAbleExplosionObject::Start();
    auto& pool = FlyerPoolOf(entity().world());
    if (std::find(pool.begin(), pool.end(), this) == pool.end()) pool.emplace_back(this);
}

void FlyerExplosionObject::OnDestroy() {
    CommandAbleExplosionObject::OnDestroy();
    auto& pool = FlyerPoolOf(entity().world());
    std::erase_if(pool, [this](const auto& o) { return o.get() == this; });
}

void FlyerExplosionObject::OnCollisionEnter(const engine::Collision& collision) {
    if (OnlyTriggerOnServer() && !ServerActive()) return;
    // A contact reported in the step it went off in must not hit a block twice.
    if (exploded && !waitToActivate) return;
    ExplosionObject::OnCollisionEnter(collision);
    // Runs after the explosion or, while waiting, after it has only been marked; the blocks are
    // told in both cases.
    TriggerOnHitByShell(collision);
}

}  // namespace game
