/*
 * Casts the beam afresh on each update, draws it as a chain of line segments and applies its
 * effects to what they strike. UpdateLaser counts down the open time and calls StartLaser, which
 * draws one segment, deals with the hit, and calls itself again with the ray that Continue gives
 * for a mirror, water or a portal. The shared laserIndex counts the segments drawn, bounds that
 * recursion and then decides which line renderers are shown. OpenLaser has to come first: until
 * then an update only hides the segments and stops the glow.
 */
#include "combat/projectiles/LaserShell.h"

#include <string_view>

#include "combat/bodies/BaseTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/projectiles/ExplosionObject.h"
#include "combat/projectiles/LaserTrigger.h"
#include "vocab/EnumText.h"
#include "combat/projectiles/IConstruct_QuadObject.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/AppController.h"
#include "framework/tools/TTool.h"
#include "combat/fx/BaseFX.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"
#include "framework/core/QualityController.h"
#include "combat/projectiles/QuantumTransportSystem.h"

namespace game {
namespace {

using engine::Vector3;

// Generation in the high half, index in the low: generation 2, index 5 gives 0x200000005. A new
// object that reuses an old index thus doesn't inherit the old one's hit time.
uint64_t Key(const engine::Object& o) {
    const engine::ObjectId id = o.objectId();
    return (uint64_t{id.generation} << 32) | id.index;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

uint32_t LaserShell::laserHitMask() {
    static const uint32_t mask = engine::LayerMask::GetMask(
        {"Default", "Water", "Tank", "TankBig", "TankShell", "ShellBound", "IgnoreCameraRaycast", "TankShellInit"});
    return mask;
}

// weapon

ExplosionObjectType LaserShell::MyExplosionObjectType() {
    // The name is parsed once. If it is no ammunition type, the member keeps its earlier value and
    // later calls neither retry nor warn again.
    if (!eoTypeInited_) {
        const std::string name = TTool::StrRemoveClone(entity().name());
        if (const auto type = ParseEnum<ExplosionObjectType>(name)) {
            explosionObjectType_ = *type;
        } else if (const auto& log = DLogWarning()) {
            log->L("激光名称不是弹药类型：" + name);
        }
        eoTypeInited_ = true;
    }
    return explosionObjectType_;
}

engine::Entity* LaserShell::MyDamageSource() const {
    // A source set from outside wins over the tank the laser is mounted on.
    if (damageSource) return damageSource.get();
    if (const BaseTankBody* tank = GetComponentInParent<BaseTankBody>(true)) return &tank->entity();
    return nullptr;
}

// None until the first glow has been placed, since GrowFXUpdatePos makes the root.
engine::Transform* LaserShell::FXTrans() { return fxRoot_.get(); }

// opening and closing

void LaserShell::OpenLaser(float inputDuration, int igIndex) {
    entity().SetActive(true);
    if (lineRenderer) {
        lineRenderer->entity().SetActive(true);
        lineRenderer->SetEnabled(true);
    }
    open_ = true;
    ignoreHitSelfLaserIndex = igIndex;
    // A negative duration asks for the laser's own; 0 is taken as given and casts no beam.
    laserDuration = inputDuration < 0 ? duration : inputDuration;
    if (baseFX) baseFX->StartFX();
    onLaserStartOrFinished(true);
}

void LaserShell::CloseLaser() {
    if (entity().activeInHierarchy()) {
        StartCoroutine(DelayCloseLaser());
        return;
    }
    // An inactive laser runs no routine: close it at once.
    open_ = false;
    GrowFXStop();
    onLaserStartOrFinished(false);
}

engine::Routine LaserShell::DelayCloseLaser() {
    // A frame later by the frame count: a routine started in this frame's
    // updates would otherwise resume in this frame's routine pass.
    const int closedAt = engine::Time::frameCount();
    co_await engine::WaitUntil{[closedAt] { return engine::Time::frameCount() > closedAt; }};
    // Up to here open_ is still true, so a beam with time left is cast during the wait.
    open_ = false;
    for (const auto& segment : lineRenderers) {
        if (!segment) continue;
        segment->entity().SetActive(false);
        segment->entity().SetName("LaserClosed");
    }
    GrowFXStop();
    onLaserStartOrFinished(false);
}

// the beam

void LaserShell::Start() { InitSegments(); }

void LaserShell::LateUpdate() {
    // When the laser is managed, UpdateLaser is left to its manager; calling it here too would
    // count the time down twice a frame.
    if (!updateLaserWasManaged) UpdateLaser();
}

void LaserShell::InitSegments() {
    // Called from Start and from each open update, so the segments exist whichever comes first.
    // Without a line renderer the flag stays false and a later call can still build them.
    if (inited_ || !lineRenderer) return;
    inited_ = true;
    lineRenderer->useWorldSpace = true;
    lineRenderer->widthMultiplier = 1;
    // The template line itself serves as segment 0; the loop adds copies for the rest, up to
    // MAX_LASER_COUNT in all.
    lineRenderers.assign(1, lineRenderer);
    for (int i = 1; i < MAX_LASER_COUNT; ++i) {
        engine::Entity* e = engine::Entity::Create(lineRenderer->entity().name(), &transform());
        e->SetLayer(lineRenderer->entity().layer());
        auto* copy = e->AddComponent<engine::LineRenderer>();
        copy->SetSharedMaterials(lineRenderer->sharedMaterials());
        copy->useWorldSpace = true;
        copy->loop = lineRenderer->loop;
        copy->startWidth = lineRenderer->startWidth;
        copy->endWidth = lineRenderer->endWidth;
        copy->widthMultiplier = 1;
        copy->startColor = lineRenderer->startColor;
        copy->endColor = lineRenderer->endColor;
        copy->numCornerVertices = lineRenderer->numCornerVertices;
        copy->numCapVertices = lineRenderer->numCapVertices;
        copy->alignment = lineRenderer->alignment;
        copy->SetPositionCount(2);
        e->SetActive(false);
        lineRenderers.emplace_back(copy);
    }
}

void LaserShell::UpdateLaser() {
    if (open_ && laserDuration > 0) {
        laserIndex = 0;
        // Counted down before the cast, so the frame that uses up the time still casts a beam.
        laserDuration -= engine::Time::deltaTime();
        engine::Entity* shooter = MyDamageSource();
        InitSegments();
        if (lineRenderers.empty()) return;
        StartLaser(engine::Ray(transform().position(), transform().forward()), shooter);
        // A beam with one bounce leaves laserIndex at 2, so segments 0 and 1 are shown and longer
        // chains from earlier frames are hidden.
        for (int i = 0; i < static_cast<int>(lineRenderers.size()); ++i)
            if (lineRenderers[i]) lineRenderers[i]->entity().SetActive(i < laserIndex);
        return;
    }
    for (const auto& segment : lineRenderers)
        if (segment) segment->entity().SetActive(false);
    GrowFXStop();
}

void LaserShell::DrawSegment(const Vector3& from, const Vector3& to) {
    if (laserIndex < static_cast<int>(lineRenderers.size()) && lineRenderers[laserIndex]) {
        engine::LineRenderer& segment = *lineRenderers[laserIndex];
        segment.SetPositionCount(2);
        segment.SetPosition(0, from);
        segment.SetPosition(1, to);
    }
    // Rises even when there was no renderer to draw with, because the recursion limit and the
    // self-hit rule depend on it.
    ++laserIndex;
}

void LaserShell::StartLaser(const engine::Ray& ray, engine::Entity* damSource) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, laserHitMask())) {
        const Vector3 end = ray.origin + ray.direction.normalized() * kOpenAirLength;
        DrawSegment(ray.origin, end);
        GrowFXUpdatePos(end);
        return;
    }
    DrawSegment(ray.origin, hit.point);

    if (engine::Rigidbody* body = hit.collider ? hit.collider->attachedRigidbody() : nullptr) {
        if (BaseLifeObject* lo = body->GetComponent<BaseLifeObject>()) {
            // DrawSegment has already counted this segment, so the first one is 1. With an ignore
            // index of 1 the first segment spares the shooter, but the second, after one bounce,
            // can hit him. A beam without a source spares nobody.
            const bool mayHit = laserIndex > ignoreHitSelfLaserIndex || !damSource || &lo->entity() != damSource;
            if (mayHit) HitLifeObject(*lo, damSource);
        }
    }
    HitMapObjects(hit);

    engine::Ray next(Vector3::zero, Vector3::forward);
    bool glow = true;
    // Continue takes damSource by reference and may clear it, which then holds for all later
    // segments.
    if (laserIndex < MAX_LASER_COUNT && Continue(ray, hit, damSource, next, glow)) {
        StartLaser(next, damSource);
        return;
    }
    if (glow && GlowWanted()) {
        // Pulled 0.1 back along the beam and up to 0.1 towards the camera, so the glow isn't
        // buried in the surface.
        Vector3 pos = hit.point - ray.direction.normalized() * 0.1f;
        if (const engine::Camera* cam = engine::Camera::main())
            pos = Vector3::MoveTowards(pos, cam->transform().position(), 0.1f);
        GrowFXUpdatePos(pos);
    }
}

// Limits damage to one hit per target in each interval. With half a second, a hit at 10.0 blocks
// one at 10.3 and allows one at 10.5; blocked tries don't move the stored time.
void LaserShell::HitLifeObject(BaseLifeObject& lo, engine::Entity* damSource) {
    const double now = engine::Time::timeAsDouble();
    const uint64_t key = Key(lo);
    const auto it = targetTankPool_.find(key);
    // A little slack: game time adds up frame by frame, so half a second of
    // frames may sum to a hair below 0.5.
    if (it != targetTankPool_.end() && now - it->second < kHitInterval - 1e-4) return;
    targetTankPool_[key] = now;
    damage.ApplyDamageToLifeObject(&lo, damSource, true);
}

void LaserShell::HitMapObjects(const engine::RaycastHit& hit) {
    engine::Collider* collider = hit.collider.get();
    if (!collider) return;
    if (collider->CompareTag("Explosive")) {
        if (ExplosionObject* explosive = collider->GetComponent<ExplosionObject>()) explosive->SerTriggerExplosion();
    }
    if (collider->CompareTag("LaserTrigger")) {
        if (LaserTrigger* trigger = collider->GetComponent<LaserTrigger>()) trigger->OnLaserHit();
    }
    // One list for the world's beams: a beam is recast every frame.
    auto& qos = engine::WorldLocal<std::vector<IConstruct_QuadObject*>, struct LaserHitBlocksTag>::In(entity().world());
    qos.clear();
    // Climbs from the struck collider, itself included, to the root. Blocks are gathered before
    // they are called, so a call that changes components can't upset the walk.
    for (const engine::Entity* e = &collider->entity(); e; e = e->parent()) {
        for (const auto& c : e->components())
            if (auto* q = dynamic_cast<IConstruct_QuadObject*>(c.get())) qos.push_back(q);
    }
    const bool hasAP = damage.ap + damage.extraAP > 0;
    for (IConstruct_QuadObject* q : qos) q->OnHitByLaser(hit, hasAP);
    // Leaves no block pointers in the shared list that could outlive their blocks.
    qos.clear();
}

// Tells whether the beam goes on, and fills next only when it does. Glow is cleared only for a
// transporter tag without a portal component, so the beam ends there unlit.
bool LaserShell::Continue(const engine::Ray& ray, const engine::RaycastHit& hit, engine::Entity*& damSource,
                          engine::Ray& next, bool& glow) {
    if (!hit.collider) return false;
    engine::Collider& collider = *hit.collider;
    const Vector3 dir = ray.direction.normalized();
    if (collider.CompareTag("Reflector")) {
        Vector3 reflected = Vector3::Reflect(dir, hit.normal);
        const std::string& name = collider.entity().name();
        // A beam turned back by the shield belongs to nobody.
        if (name == "AegisShieldCollider") damSource = nullptr;
        else if (EndsWith(name, "_KH")) reflected.y = 0;
        // Starts just off the surface; from the hit point itself the next cast could strike the
        // same collider again.
        next = engine::Ray(hit.point + hit.normal * kSurfaceOffset, reflected);
        return true;
    }
    if (collider.CompareTag("Water")) {
        // Here the offset goes against the normal, to the far side, because the beam enters the
        // water.
        next = engine::Ray(hit.point - hit.normal * kSurfaceOffset, TTool::Refract(dir, hit.normal, kWaterIndex));
        return true;
    }
    if (collider.CompareTag("ShellTransporter")) {
        engine::Transform* t = hit.transform ? hit.transform.get() : &collider.transform();
        if (QuantumTransportSystem* portal = t->GetComponent<QuantumTransportSystem>()) {
            // The portal moves only the origin; the direction is kept.
            next = engine::Ray(portal->LaserTransporter(*this, hit.point), dir);
            return true;
        }
        glow = false;
    }
    return false;
}

// glow

bool LaserShell::GlowWanted() const {
    return AppController::Type() == ApplicationType::Client && QualityController::currentLevel() >= 2;
}

void LaserShell::GrowFXUpdatePos(const Vector3& pos) {
    // The effect is fetched on first need and kept while the beam moves. Without a pool or a free
    // effect the glow is skipped and the next call tries again.
    if (!laserGrowFX_) {
        FXPoolController* pool = FXPoolController::instance();
        if (!pool) return;
        laserGrowFX_ = pool->FetchFX(laserHitGlowFXName);
        if (!laserGrowFX_) return;
    }
    if (!fxRoot_) fxRoot_ = &engine::Entity::Create("LaserShellHitFXRoot")->transform();
    // Placed before playing, because the effect is handed this laser, whose FXTrans returns this
    // root.
    fxRoot_->SetPosition(pos);
    if (!laserGrowFX_->IsPlaying()) laserGrowFX_->PlayPooledFX(false, this);
}

void LaserShell::GrowFXStop() {
    if (laserGrowFX_) laserGrowFX_->StopFX();
    // Dropping the handle makes the next glow fetch a new effect, and makes the repeated calls
    // from closed updates do nothing.
    laserGrowFX_.Reset();
}

void RegisterLaserShellTypes() {
    engine::ComponentRegistry::Register<LaserShell>("LaserShell")
        .Field("lineRenderer", &LaserShell::lineRenderer)
        .Field("damage", &LaserShell::damage)
        .Field("duration", &LaserShell::duration)
        .Field("baseFX", &LaserShell::baseFX)
        .Field("laserHitGlowFXName", &LaserShell::laserHitGlowFXName)
        .Field("updateLaserWasManaged", &LaserShell::updateLaserWasManaged);
    engine::ComponentRegistry::Register<LaserTrigger>("LaserTrigger");
}

}  // namespace game
