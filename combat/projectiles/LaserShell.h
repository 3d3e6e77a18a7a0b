#pragma once
// A laser beam: while open it is cast every frame from the laser's position
// along its forward, bounces off reflectors, bends into water, passes
// through transport portals, and hurts each life object it touches at most
// twice a second. Up to six straight segments make one beam.
//
// A plain component, not networked: every peer casts every beam, the turret
// or missile that owns it opens and closes it, and damage takes effect only
// where the server runs (the damage model's rule).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "combat/life/Damage.h"
#include "combat/projectiles/IFXTrans.h"
#include "combat/projectiles/IWeaponObject.h"
#include "vocab/ExplosionObjectType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Geometry.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/LineRenderer.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
class Transform;
}  // namespace engine

namespace game {

class BaseFX;
class BaseLifeObject;
class PooledFX;

class LaserShell : public TEngineBehaviour, public IWeaponObject, public IFXTrans {
public:
    static constexpr int MAX_LASER_COUNT = 6;
    static constexpr float kOpenAirLength = 200;  // metres drawn when the beam meets nothing
    static constexpr float kHitInterval = 0.5f;   // seconds of game time between hits on one object
    static constexpr float kWaterIndex = 1.3333f;
    static constexpr float kSurfaceOffset = 0.01f;  // continuations start this far off the surface

    // The layers a beam stops at, computed once per process.
    static uint32_t laserHitMask();

    // weapon
    ExplosionObjectType MyExplosionObjectType() override;
    Damage& MyDamage() override { return damage; }
    // The shooter; when none is set, the tank the laser is mounted on.
    engine::Entity* MyDamageSource() const override;
    // The transform the glow follows.
    engine::Transform* FXTrans() override;

    // opening and closing
    // A negative duration opens for the template's duration. Segments up to
    // igIndex do not hurt the shooter (every owner passes 1: the first).
    void OpenLaser(float inputDuration, int igIndex);
    void CloseLaser();
    bool Open() const { return open_; }

    // The frame's beam; run by the late-frame hook unless the owner runs it
    // (updateLaserWasManaged).
    void UpdateLaser();
    // Casts one segment from ray and continues from where it bounces.
    void StartLaser(const engine::Ray& ray, engine::Entity* damSource);

    // hooks
    void Start() override;
    void LateUpdate() override;

    // template
    engine::Handle<engine::LineRenderer> lineRenderer;  // the first segment
    Damage damage;
    float duration = 3;             // seconds open by default
    engine::Handle<BaseFX> baseFX;  // started when the beam opens
    std::string laserHitGlowFXName = "LaserGlow";

    // state
    engine::Event<bool> onLaserStartOrFinished;  // true opened, false closed
    engine::Handle<engine::Entity> damageSource;
    std::vector<engine::Handle<engine::LineRenderer>> lineRenderers;
    bool updateLaserWasManaged = false;
    float laserDuration = 0;  // seconds left open
    int32_t ignoreHitSelfLaserIndex = 1;
    int32_t laserIndex = 0;  // segments used this frame

    // Game time of the last hit on each life object; kept for the laser's
    // life, so the interval also holds across openings.
    const std::unordered_map<uint64_t, double>& targetTankPool() const { return targetTankPool_; }

private:
    engine::Routine DelayCloseLaser();
    void InitSegments();
    void DrawSegment(const engine::Vector3& from, const engine::Vector3& to);
    void HitLifeObject(BaseLifeObject& lo, engine::Entity* damSource);
    void HitMapObjects(const engine::RaycastHit& hit);
    // The next ray of a beam that bounces, bends or is carried on; false when it ends here.
    bool Continue(const engine::Ray& ray, const engine::RaycastHit& hit, engine::Entity*& damSource, engine::Ray& next,
                  bool& glow);
    void GrowFXUpdatePos(const engine::Vector3& pos);
    void GrowFXStop();
    bool GlowWanted() const;

    bool open_ = false;
    bool inited_ = false;
    bool eoTypeInited_ = false;
    ExplosionObjectType explosionObjectType_{};
    std::unordered_map<uint64_t, double> targetTankPool_;
    engine::Handle<PooledFX> laserGrowFX_;
    engine::Handle<engine::Transform> fxRoot_;
};

}  // namespace game
