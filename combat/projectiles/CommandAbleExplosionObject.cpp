/*
 * Holds a pooled projectile between a frame-stamped command and its explosion, and keeps it from
 * striking its own shooter at launch. InitBytesCommandAndDamSource or AcceptCommandFrame raises
 * waitToActivate, the concrete class's CheckAndExcuteCommand asks ShouldLaunch, and FinishLaunch
 * ends the wait. An explosion triggered during the wait is only marked, and FinishLaunch carries
 * it out. The shooter travels as a sync variable and becomes damageSource on clients in Init. The
 * object list and the events are kept per world.
 */
#include "combat/projectiles/CommandAbleExplosionObject.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "combat/bodies/NetFrame.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

using Pool = std::vector<engine::Handle<CommandAbleExplosionObject>>;

// Dead handles are erased at each call, so callers see live objects only. That can shift elements,
// so don't call this again while iterating over the list.
Pool& PoolOf(engine::World& world) {
    auto& objects = engine::WorldLocal<Pool, struct CommandableObjectPoolTag>::In(world);
    std::erase_if(objects, [](const auto& o) { return !o; });
    return objects;
}

constexpr std::string_view kCloneSuffix = "(Clone)";

}  // namespace

CommandAbleExplosionObject::~CommandAbleExplosionObject() = default;

const std::vector<engine::Handle<CommandAbleExplosionObject>>&
CommandAbleExplosionObject::commandAbleExplosionObjectsPool() {
    return PoolOf(engine::World::Current());
}

engine::Event<CommandAbleExplosionObject&>& CommandAbleExplosionObject::onCommandableObjectInit(engine::World& world) {
    return engine::WorldLocal<engine::Event<CommandAbleExplosionObject&>, struct CommandableObjectInitTag>::In(world);
}

engine::Event<CommandAbleExplosionObject&>& CommandAbleExplosionObject::onCommandableObjectInit() {
    return onCommandableObjectInit(engine::World::Current());
}

engine::Event<CommandAbleExplosionObject&>& CommandAbleExplosionObject::onCommandableObjectExplod(
    engine::World& world) {
    return engine::WorldLocal<engine::Event<CommandAbleExplosionObject&>, struct CommandableObjectExplodTag>::In(world);
}

engine::Event<CommandAbleExplosionObject&>& CommandAbleExplosionObject::onCommandableObjectExplod() {
    return onCommandableObjectExplod(engine::World::Current());
}

// ---------------------------------------------------------------- the command

void CommandAbleExplosionObject::InitBytesCommandAndDamSource(std::span<const uint8_t> cmdBytes,
                                                              engine::Entity* damSource) {
    if (!netcode::CheckServerActive("void CommandAbleExplosionObject::InitBytesCommandAndDamSource(byte[],Entity)"))
        return;
    waitToActivate = true;
    // SetSyncVar marks the shooter for sending to clients, while damageSource is set directly
    // because Init copies the synced value only where no server is active.
    SetSyncVar(syncedDamSource_, engine::Handle<engine::Entity>(damSource), kSyncedDamSourceBit);
    damageSource = damSource;
    if (!InitWithBytesCommand(cmdBytes)) waitToActivate = false;  // nothing to launch: stays idle
}

void CommandAbleExplosionObject::AcceptCommandFrame(int32_t frame) {
    // At frame 100 a stamp of 110 is accepted and 111 is not. There is no lower limit here, as
    // lateness is left to ShouldLaunch. The 64-bit sum can't overflow near the top of the frame
    // range.
    if (int64_t{NetFrame::CurrentFrame()} + RANGE_FRAME >= frame) waitToActivate = true;
}

bool CommandAbleExplosionObject::ShouldLaunch(int32_t frame) const {
    if (!waitToActivate) return false;
    const int64_t now = NetFrame::CurrentFrame();
    // A command stamped 100 may start from frame 100 through 130, both included. The stamp is
    // widened before the addition so that a large one can't overflow.
    return frame <= now && now <= int64_t{frame} + OUT_COMMAND_LIMIT;
}

void CommandAbleExplosionObject::FinishLaunch() {
    // Must be cleared before the call below, or ApplyTriggerExplosion would take the object as
    // still waiting and only mark it again.
    waitToActivate = false;
    if (markedAsExploded) {
        markedAsExploded = false;
        ApplyTriggerExplosion();
    }
}

// ---------------------------------------------------------------- what others do to it

void CommandAbleExplosionObject::LoseKinetic() {
    // An exploded object is skipped, since the code below would switch the collider of an idle
    // projectile back on.
    if (exploded) return;
    lostedKinetic = true;
    if (rigidBody) {
        rigidBody->SetVelocity(engine::Vector3::zero);
        rigidBody->SetUseGravity(true);
    }
    if (colider) colider->SetEnabled(true);
}

void CommandAbleExplosionObject::AddForce(const engine::Vector3& vec) {
    if (exploded || !rigidBody || damage.isFinStabilized) return;
    rigidBody->AddForce(vec, engine::ForceMode::Acceleration);
}

ExplosionObjectType CommandAbleExplosionObject::MyExplosionObjectType() {
    if (eoTypeInited) return explosionObjectType;
    std::string name = entity().name();
    // A copy of a copy carries the suffix more than once: "X(Clone)(Clone)" becomes "X".
    for (size_t at = name.find(kCloneSuffix); at != std::string::npos; at = name.find(kCloneSuffix))
        name.erase(at, kCloneSuffix.size());
    if (const auto type = ParseEnum<ExplosionObjectType>(name)) {
        explosionObjectType = *type;
    } else if (const auto& log = DLogError()) {
        log->L("弹药名称不是弹药类型：" + entity().name());
    }
    // Set after a failed parse too, so the error is logged once and the default type stays.
    eoTypeInited = true;
    return explosionObjectType;
}

// ---------------------------------------------------------------- flight

void CommandAbleExplosionObject::Init() {
    ExplosionObject::Init();
    lostedKinetic = false;
    if (!ServerActive()) damageSource = syncedDamSource_;
    if (!AvoidHitSelfDetect()) return;
    auto* shooterMesh = damageSource ? damageSource->GetComponentInChildren<engine::MeshCollider>() : nullptr;
    if (shooterMesh) {
        damageSourceCollider = shooterMesh;
        // The half-diagonals of both boxes added: extents of (3, 4, 0) and (0, 0, 1) give 5 + 1 =
        // 6. Boxes whose centres are farther apart than that can't overlap, whichever way they
        // lie.
        checkDistance =
            shooterMesh->bounds().extents.magnitude() + (colider ? colider->bounds().extents.magnitude() : 0.0f);
        startCheckDistance = true;
    } else {
        startCheckDisByTime = true;
        startCheckTime = engine::Time::time();
    }
    SetLayerByName("TankShellInit");
}

void CommandAbleExplosionObject::UpdateAvoidHitSelf() {
    if (startCheckDistance) {
        // If either collider is gone there is nothing to measure, and the guard ends at once.
        if (damageSourceCollider && colider) {
            const float d = engine::Vector3::Distance(damageSourceCollider->bounds().center, colider->bounds().center);
            if (d <= checkDistance) return;
        }
        SetLayerByName("TankShell");
        startCheckDistance = false;
    } else if (startCheckDisByTime) {
        if (engine::Time::time() - startCheckTime > kSelfHitGuardSeconds) {
            SetLayerByName("TankShell");
            startCheckDisByTime = false;
        }
    }
}

void CommandAbleExplosionObject::ApplyTriggerExplosion() {
    // Tested before exploded, because a reused object can still be flagged exploded while it waits
    // for its launch; the other order would lose the contact.
    if (waitToActivate) {
        markedAsExploded = true;
        return;
    }
    if (exploded) return;
    ExplosionObject::ApplyTriggerExplosion();
    onCommandableObjectExplod(entity().world()).Invoke(*this);
}

void CommandAbleExplosionObject::DisableAfterExplosion() {
    ExplosionObject::DisableAfterExplosion();
    startCheckDistance = false;
    SetLayerByName("TankShellInit");
}

// ---------------------------------------------------------------- hooks

void CommandAbleExplosionObject::Awake() {
    // A reused projectile's next command must reach the clients before its
    // frame (one frame ahead online), not a sync interval later.
    syncInterval = 0;
    exploded = true;
    if (AvoidHitSelfDetect()) SetLayerByName("TankShellInit");
    // Made where its template stands (the origin, for a pooled one), maybe
    // inside a physics step that goes on before its start puts it away: it
    // must touch nothing until a launch arms it again.
    if (colider) colider->SetEnabled(false);
    if (rigidBody) rigidBody->SetDetectCollisions(false);
}

void CommandAbleExplosionObject::Start() {
    auto& pool = PoolOf(entity().world());
    if (std::find(pool.begin(), pool.end(), this) == pool.end()) pool.emplace_back(this);
    if (!Launched()) DisableAfterExplosion();
}

void CommandAbleExplosionObject::OnDestroy() {
    auto& pool = PoolOf(entity().world());
    std::erase_if(pool, [this](const auto& o) { return o.get() == this; });
}

void CommandAbleExplosionObject::MUpdate() {
    ExplosionObject::MUpdate();
    UpdateAvoidHitSelf();
}

void CommandAbleExplosionObject::MFixedUpdate() {
    // The base counts down a delayed client explosion first. If that comes due during the wait it
    // is marked, and a launch in this same step can then apply it.
    ExplosionObject::MFixedUpdate();
    CheckAndExcuteCommand();
}

bool CommandAbleExplosionObject::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    const bool base = ExplosionObject::OnSerialize(w, initialState);
    // The initial state carries the shooter without a mask, while later updates put the mask
    // first. OnDeserialize mirrors this by assuming all bits for the initial state, so both have
    // to change together.
    if (initialState) {
        w.WriteEntity(syncedDamSource_.get());
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    w.WriteULong(mask);
    if (mask & kSyncedDamSourceBit) {
        w.WriteEntity(syncedDamSource_.get());
        return true;
    }
    return base;
}

void CommandAbleExplosionObject::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    ExplosionObject::OnDeserialize(r, initialState);
    const uint64_t mask = initialState ? ~uint64_t{0} : r.ReadULong();
    if (mask & kSyncedDamSourceBit) syncedDamSource_ = r.ReadEntity();
}

}  // namespace game
