/*
 * Moves and turns a tank hull by writing its transform, and keeps the contact state that those
 * moves depend on. Collision callbacks fill two lists: touched colliders, which HasCollision reads
 * as standing on something, and static contact points, which CheckAvoidIntoWall reads before a
 * step. MFixedUpdate closes each step by comparing contact with the step before and marking the
 * contact points as old. A holder drives through MoveTowards, a replayed tank through MoveTo and
 * MoveToCompensate. Speed, cone and fire-lock changes start on the server and reach clients as
 * synchronised variables or calls to the owner.
 */
#include "combat/bodies/BaseTankBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "combat/bodies/BattleSceneType.h"
#include "combat/bodies/NetFrame.h"
#include "combat/life/BaseBuff.h"
#include "combat/weapons/BaseTurret.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "data/tables/TankEnumTool.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/AppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TankBaseSceneController.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"
#include "combat/physics/FloatObject.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using netcode::RemoteCalls;

constexpr const char* kBoundLayer = "Bound";
// A contact normal this far from the horizontal, in the hull's frame, still
// counts as a wall: a vertical wall's normal has y = 0 up to rounding.
constexpr float kWallNormalYTolerance = 0.05f;

}  // namespace

// The id is made from the same two strings that RegisterBaseTankBodyTypes passes when it registers
// the handler. Renaming one side alone would leave the call without its handler.
const netcode::RemoteCallId BaseTankBody::kTargetSetRotateBuffRotateThreshold =
    netcode::RemoteCalls::IdOf("BaseTankBody", "TargetSetRotateBuffRotateThreshold");
const netcode::RemoteCallId BaseTankBody::kTargetSendAddFireLimitBuff =
    netcode::RemoteCalls::IdOf("BaseTankBody", "TargetSendAddFireLimitBuff");

// The destructor is pure virtual in the class, which makes the class abstract, yet it still needs
// this body because derived destructors call it.
BaseTankBody::~BaseTankBody() = default;

// ---------------------------------------------------------------- identity and synchronised state

const TankPropertiesTableData* BaseTankBody::TankTableData() {
    // The flag, not the pointer, records the lookup, so a type without a row is not searched for
    // again. The row stays that of the tankType at the first call.
    if (!tankTableLooked_) {
        tankTableData_ = Tables::In(entity().world()).TankPropertiesRowShared(static_cast<int>(tankType()));
        tankTableLooked_ = true;
    }
    return tankTableData_.get();
}

void BaseTankBody::SetSpeed(float v) {
    SetSyncVarWithHook(speed_, v, kSpeedBit, [this](float o, float n) { OnSetSpeed(o, n); });
}

void BaseTankBody::OnSetSpeed(float, float newS) { onSpeedChanged.Invoke(newS); }

void BaseTankBody::SetSelectedShellType(ExplosionObjectType t) {
    SetSyncVarWithHook(selectedShellType_, t, kSelectedShellTypeBit,
                       [this](ExplosionObjectType o, ExplosionObjectType n) { OnSelectedShellTypeChanged(o, n); });
    // The server's turret gets the type here because the hook returns early on the server. Without
    // this block the server would go on with the old shell.
    if (turret) {
        turret->shellType = t;
        turret->OnSetShellType(t);
    }
}

void BaseTankBody::OnSelectedShellTypeChanged(ExplosionObjectType, ExplosionObjectType newT) {
    // Serves clients, whose value arrives through OnDeserialize. The turret may be absent, for
    // instance after OnDead.
    if (isServer() || !turret) return;
    turret->shellType = newT;
    turret->OnSetShellType(newT);
}

// ---------------------------------------------------------------- buff properties

BuffPropertyFloat& BaseTankBody::BuffSpeed() {
    // Built with the speed as it stands at first use. Results go back through SetSpeed, so a
    // buffed speed is synchronised like a directly set one.
    if (!buffSpeed_)
        buffSpeed_ = std::make_unique<BuffPropertyFloat>(
            speed_, [this](float v) { SetSpeed(v); }, *this);
    return *buffSpeed_;
}

BuffPropertyFloat& BaseTankBody::BuffRotateThreshold() {
    if (!buffRotateThreshold_) {
        // Reading through RotateThreshold turns the initial -1 into the real starting cone. Taking
        // the field itself could hand the buff -1 as its base.
        const float base = RotateThreshold();
        buffRotateThreshold_ = std::make_unique<BuffPropertyFloat>(
            base,
            [this](float v) {
                SetRotateThreshold(v);
                // A client applies its own buffs locally; only the server's
                // value is the owner's to take.
                if (isServer()) SendRotateBuffRotateThreshold(v);
            },
            *this);
    }
    return *buffRotateThreshold_;
}

BuffPropertyBool& BaseTankBody::BuffFireLimit() {
    // The setter is empty because no other member mirrors the lock: its state lives in the
    // property alone.
    if (!buffFireLimit_)
        buffFireLimit_ = std::make_unique<BuffPropertyBool>(
            false, [](bool) {}, *this);
    return *buffFireLimit_;
}

bool BaseTankBody::CheckServer(const char* signature) const { return netcode::CheckServerActive(signature); }

netcode::NetworkConnection* BaseTankBody::OwnerConnection() const { return connectionToClient(); }

void BaseTankBody::SendRotateBuffRotateThreshold(float v) {
    if (!CheckServer("void BaseTankBody::SendRotateBuffRotateThreshold(float)")) return;
    if (OwnerConnection()) TargetSetRotateBuffRotateThreshold(v);
}

void BaseTankBody::SendAddFireLimitBuff(float d) {
    if (!CheckServer("void BaseTankBody::SendAddFireLimitBuff(float)")) return;
    if (OwnerConnection()) TargetSendAddFireLimitBuff(d);
    // The server adds its own copy whether or not there was an owner to send to, so tanks without
    // a client are locked as well.
    InteranlAddFireLimitBuff(d);
}

void BaseTankBody::InteranlAddFireLimitBuff(float d) {
    BuffFireLimit().AddBuff(std::make_unique<FireLimitBuff>(true, true, d, false, true));
}

void BaseTankBody::TargetSetRotateBuffRotateThreshold(float v) {
    SendTargetRpc(OwnerConnection(), kTargetSetRotateBuffRotateThreshold, netcode::Channels::Reliable, v);
}

void BaseTankBody::TargetSendAddFireLimitBuff(float d) {
    SendTargetRpc(OwnerConnection(), kTargetSendAddFireLimitBuff, netcode::Channels::Reliable, d);
}

void BaseTankBody::UserCode_TargetSetRotateBuffRotateThreshold(float v) {
    if (isServer()) return;
    // Sets the cone directly and leaves the client's BuffRotateThreshold alone: the number
    // received is already the server's buffed result.
    SetRotateThreshold(v);
}

void BaseTankBody::UserCode_TargetSendAddFireLimitBuff(float d) {
    // On a host the server and the owner share this object, and SendAddFireLimitBuff has already
    // added the buff. Going on would add it twice.
    if (isServer()) return;
    InteranlAddFireLimitBuff(d);
}

// ---------------------------------------------------------------- turning cone

float BaseTankBody::RotateThreshold() {
    // Any negative value means not yet set, so storing a negative cone through SetRotateThreshold
    // brings back the type's own value at the next read.
    if (rotateThreshold_ < 0) {
        rotateThreshold_ = RotateThresholdOriginV();
        UpdateRotateLimitVec();
    }
    return rotateThreshold_;
}

void BaseTankBody::SetRotateThreshold(float v) {
    if (v == rotateThreshold_) return;
    rotateThreshold_ = v;
    UpdateRotateLimitVec();
}

void BaseTankBody::UpdateRotateLimitVec() {
    // The edges are unit vectors in the hull's frame. A threshold of 45 gives t = 1 and edges of
    // about (±0.707, 0, 0.707). The tangent grows without bound towards 90, hence the limit of 89;
    // above it the edges are placeholders, since RotateTowards tests the same limit and skips the
    // cone. The default of 90 thus means no cone.
    if (rotateThreshold_ <= EffectiveLimitAngle) {
        const float t = std::tan(rotateThreshold_ * engine::Mathf::Deg2Rad);
        rVecLimit = Vector3(t, 0, 1).normalized();
        lVecLimit = Vector3(-t, 0, 1).normalized();
    } else {
        rVecLimit = Vector3::forward;
        lVecLimit = Vector3::forward;
    }
}

// ---------------------------------------------------------------- moving and turning

engine::Rigidbody* BaseTankBody::RigidBody() {
    // A missing body is remembered too. As Awake already asks through InitMass, a Rigidbody added
    // after that is not picked up.
    if (!rigidBodyLooked_) {
        rigidBody_ = GetComponent<engine::Rigidbody>();
        rigidBodyLooked_ = true;
    }
    return rigidBody_.get();
}

BaseControlEffect& BaseTankBody::ControlEffect() {
    if (!controlEffect_) controlEffect_ = std::make_unique<NormalControlEffect>();
    return *controlEffect_;
}

// Passing null is a way back to normal control: ControlEffect makes a new NormalControlEffect on
// its next use.
void BaseTankBody::SetControlEffect(std::unique_ptr<BaseControlEffect> effect) { controlEffect_ = std::move(effect); }

bool BaseTankBody::CanMove() {
    // The tank needs something under it, or water it may drive in. The last test lets it tilt to
    // about 95.7 degrees from upright (cosine -0.1), so a tank on its side can still move but an
    // overturned one cannot.
    return canMove && (HasCollision() || (inWater && canMoveInWater)) && transform().up().y > -0.1f;
}

bool BaseTankBody::AllowReverse() {
    if (!controledByPlayer()) return false;
    // The answer is worked out once, at the first call while a player controls the tank. The
    // return above comes before the flag is set, so asking too early does not fix a false. A
    // switch changed later has no effect on a tank that has already asked.
    if (!reverseModeInited) {
        reverseModeInited = true;
        const bool refused = AppController::Type() == ApplicationType::FightServer ||
                             TankBaseSceneController::GetSceneType() == TankSceneType::ShowSkill;
        allowReverse = !refused && GetTankIfOpenReverseMode(tankType());
    }
    return allowReverse;
}

void BaseTankBody::RotateTowards(Vector2 dir, bool ignoreThreshold) {
    engine::Transform& t = transform();
    v3Dir = Vector3(dir.x, 0, dir.y);
    // Two cross products lay the ground direction into the hull's own plane, so turning keeps the
    // tilt. For a level hull, dir (0, 1) gives leftDir (-1, 0, 0) and endDir (0, 0, 1).
    leftDir = Vector3::Cross(v3Dir, Vector3::up);
    endDir = Vector3::Cross(t.up(), leftDir).normalized();
    // Happens for a zero dir, or when the hull's up lies along leftDir. Facing and holderGoForward
    // stay as they were, and MoveTowards still steps along the old facing.
    if (endDir == Vector3::zero) return;
    holderGoForward = true;
    // Beyond about 95.7 degrees from the facing, the tail is aimed at the target instead of the
    // nose. Facing (0, 0, 1) with a wanted (0, 0, -1) gives a dot of -1, so endDir flips to (0, 0,
    // 1): the hull does not turn and the move runs backwards.
    if (IsHoldedObject() && AllowReverse() && Vector3::Dot(endDir, t.forward()) < -0.1f) {
        endDir = -endDir;
        holderGoForward = false;
    }
    // Must follow the reverse flip, or a backing tank would be clamped as if turning about.
    // Calling RotateThreshold also fills the edges on first use.
    if (!ignoreThreshold && RotateThreshold() <= EffectiveLimitAngle) {
        // Both vectors have length 1, so comparing x compares the angle while z is positive. With
        // a cone of 30 the right edge is (0.5, 0, 0.866): a wanted (0.8, 0, 0.6) is cut to it, and
        // so is (0.3, 0, -0.95), caught by its negative z although its x is small.
        const Vector3 l = t.InverseTransformDirection(endDir);
        // Straight behind (x = 0) takes the right edge: it must not turn the tank about at once.
        if (l.x > rVecLimit.x || (l.x >= 0 && l.z <= 0)) endDir = t.TransformDirection(rVecLimit);
        else if (l.x < lVecLimit.x || (l.z <= 0 && l.x < 0)) endDir = t.TransformDirection(lVecLimit);
    }
    t.SetRotation(Quaternion::LookRotation(endDir, t.up()));
    // Taken from the direction after flip and clamp, so it tells where the hull faces, not what
    // was asked for.
    holderFixedDir = Vector2(endDir.x, endDir.z).normalized();
}

Vector3 BaseTankBody::MoveTowards(Vector2 dir, float moveMultiControl) {
    const Vector2 d = ControlEffect().ApplyControlEffect(dir);
    RotateTowards(d, false);
    // Two reversals cancel out: backing up with a negative speed moves the hull along its forward,
    // so the wall in front is the one to test.
    const bool forwardMove = (holderGoForward && speed_ >= 0) || (!holderGoForward && speed_ < 0);
    engine::Transform& t = transform();
    // A blocked tank has still turned, but it neither moves nor fires onMove, and speedMulti keeps
    // its last value.
    if (CheckAvoidIntoWall(forwardMove)) {
        speedMulti = 1;
        if (inWater) {
            // An InWaterPercent of 0.5 gives 0.9, and 1 gives 0.8.
            if (FloatObject* f = FloatObj()) speedMulti = 1 - 0.2f * f->InWaterPercent();
        }
        const float step = static_cast<float>(entity().world().time().fixedDeltaTime);
        const float sense = holderGoForward ? 1.0f : -1.0f;
        // With a speed of 3.5, a step of 0.02 s and all multipliers at 1, the hull advances 0.07.
        // The extra 0.001 along its own down presses it towards what it stands on.
        t.SetPosition(t.position() +
                      t.forward() * (speedMulti * SpeedMultiCtrl * step * speed_ * sense * moveMultiControl) -
                      0.001f * t.up());
        onMove.Invoke(d, holderGoForward && speed_ >= 0);
    }
    return t.position();
}

void BaseTankBody::MoveTo(const Vector3& pos, const Quaternion& rot) {
    engine::Transform& t = transform();
    // The small downward shift uses the up vector from before the new rotation, as the arguments
    // are evaluated before the call.
    t.SetPositionAndRotation(pos - 0.001f * t.up(), rot);
    // Compares with the previous snapshot, so it has to come before lastCachePos is overwritten.
    // The forward vector is already the new one, and no displacement counts as forward.
    lastGoFoward = Vector3::Dot(t.forward(), pos - lastCachePos) >= 0;
    lastCachePos = pos;
    lastCacheRot = rot;
    const Vector3 f = t.forward();
    lastDir = Vector2(f.x, f.z);
    holderFixedDir = lastDir.normalized();
    onMove.Invoke(lastDir, lastGoFoward);
}

void BaseTankBody::MoveToCompensate() {
    engine::Transform& t = transform();
    if (CheckAvoidIntoWall(lastGoFoward)) {
        const float step = static_cast<float>(entity().world().time().fixedDeltaTime);
        // The direction comes from lastGoFoward, found by comparing positions, so the sign of
        // speed_ is dropped; keeping it would reverse a backing tank twice. speedMulti is whatever
        // MoveTowards last left, 1 if it never ran.
        const float sense = lastGoFoward ? 1.0f : -1.0f;
        t.SetPosition(t.position() + t.forward() * (speedMulti * step * std::fabs(speed_) * sense) - 0.001f * t.up());
    }
    lastGoFoward = Vector3::Dot(t.forward(), t.position() - lastCachePos) > 0;
    // Caching the predicted position makes the next prediction, or the next snapshot, measure its
    // direction from here.
    lastCachePos = t.position();
    lastCacheRot = t.rotation();
    const Vector3 f = t.forward();
    lastDir = Vector2(f.x, f.z);
    holderFixedDir = lastDir.normalized();
    onMove.Invoke(lastDir, lastGoFoward);
}

bool BaseTankBody::CheckAvoidIntoWall(bool forward) const {
    const engine::Transform& t = transform();
    for (const engine::ContactPoint& c : contacts) {
        const Vector3 n = t.InverseTransformDirection(c.normal);
        const Vector3 p = t.InverseTransformPoint(c.point);
        // A wall's normal points back at the tank, so it has a negative z in front and a positive
        // z behind. A wall ahead with normal (0, 0, -1) blocks forward but not backward, and one
        // at the side with z = 0 blocks neither. Ground has a y near 1 and fails the next test, as
        // do points less than 0.01 above the hull's origin, so the floor and low edges do not stop
        // the tank.
        const bool facing = forward ? n.z <= AVOID_Z_THRESHOLD : n.z >= -AVOID_Z_THRESHOLD;
        if (n.y < AVOID_Y_THRESHOLD + kWallNormalYTolerance && facing && p.y >= 0.01f) return false;
    }
    return true;
}

Vector3 BaseTankBody::GetVector3ForwardByVector2(Vector2 dir) {
    const engine::Transform& t = transform();
    // The same projection and flip as in RotateTowards, without turning or applying the cone. It
    // overwrites the shared v3Dir, leftDir and endDir but leaves holderGoForward alone.
    v3Dir = Vector3(dir.x, 0, dir.y);
    leftDir = Vector3::Cross(v3Dir, Vector3::up);
    endDir = Vector3::Cross(t.up(), leftDir).normalized();
    if (endDir == Vector3::zero) return t.forward();
    if (IsHoldedObject() && AllowReverse() && Vector3::Dot(endDir, t.forward()) < -0.1f) endDir = -endDir;
    return endDir;
}

void BaseTankBody::ChangeVelocity(const Vector3& velo, bool freezeTank) {
    if (engine::Rigidbody* rb = RigidBody()) rb->SetVelocity(velo);
    // MFixedUpdate counts this down by one a step. It is set even without a Rigidbody, and the
    // freeze flag stays until the next call replaces it.
    forceUpdatePhysicsFrames = 2;
    freezeOnSyncPhysicsState = freezeTank;
}

// ---------------------------------------------------------------- contact

bool BaseTankBody::HasCollision() {
    // Without a frame clock (outside battles) the frame never moves on, so
    // nothing is cached.
    const int32_t frame = NetFrame::CurrentFrame();
    // A collider touched or left later in the same frame shows up in the next one.
    if (NetFrame::instance() && hasCollisionFrame == frame) return hasCollision;
    hasCollisionFrame = frame;
    hasCollision = false;
    // Walking backwards keeps the remaining indices valid after an erase. The walk ends at the
    // first usable collider, so older dead entries may stay in the list; they are dropped once the
    // walk reaches them.
    for (size_t i = collisionInfos.size(); i-- > 0;) {
        const engine::Collider* c = collisionInfos[i].get();
        // Destroyed, disabled or inactive colliders no longer hold the tank up, even if no exit
        // callback took them out of the list.
        if (!c || !c->enabled() || !c->entity().activeInHierarchy()) {
            collisionInfos.erase(collisionInfos.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        hasCollision = true;
        break;
    }
    return hasCollision;
}

bool BaseTankBody::StandOnRigidBody() const {
    for (size_t i = collisionInfos.size(); i-- > 0;) {
        const engine::Collider* c = collisionInfos[i].get();
        if (!c) continue;
        const engine::Rigidbody* rb = c->attachedRigidbody();
        // Kinematic bodies are passed over, so this means resting on or touching something that
        // physics can push. Nothing is pruned here, which keeps the method const.
        if (rb && !rb->isKinematic()) return true;
    }
    return false;
}

void BaseTankBody::FixedUpdateKeepBalance() {
    if (!KeepBalance || !HasCollision()) return;
    const Vector3 up = transform().up();
    // The stored cosine is that of 80 degrees, so smaller tilts are left to physics.
    if (Vector3::Dot(up, Vector3::up) >= cosMaxInclineRad) return;
    // The cross product is the axis that turns the hull's up towards the world's up. Normalising
    // it makes the torque equally strong at 81 and at 170 degrees; exactly upside down the product
    // is zero and gives no axis.
    if (engine::Rigidbody* rb = RigidBody())
        rb->AddTorque(Vector3::Cross(up, Vector3::up).normalized() * kRightingTorque, engine::ForceMode::Acceleration);
}

void BaseTankBody::CollectContacts(const engine::Collision& collision) {
    // Cleared by the first callback after a step, not at the end of the step, so the points stay
    // readable for moves made in between. This comes before the rigid-body test, so a touch by a
    // moving body renews the list too.
    if (needRefresh) {
        contacts.clear();
        needRefresh = false;
    }
    // Things with a body can be pushed, so they never count as walls for CheckAvoidIntoWall.
    if (collision.rigidbody) return;
    contacts.insert(contacts.end(), collision.contacts.begin(), collision.contacts.end());
}

void BaseTankBody::OnCollisionEnter(const engine::Collision& collision) {
    BaseLifeObject::OnCollisionEnter(collision);
    // Touching the "Bound" layer does not count as standing on something, but its points are still
    // collected below and can stop the tank like a wall.
    if (collision.collider && collision.collider->entity().layer() != engine::LayerMask::NameToLayer(kBoundLayer))
        collisionInfos.push_back(collision.collider);
    CollectContacts(collision);
}

void BaseTankBody::OnCollisionStay(const engine::Collision& collision) {
    BaseLifeObject::OnCollisionStay(collision);
    CollectContacts(collision);
}

void BaseTankBody::OnCollisionExit(const engine::Collision& collision) {
    BaseLifeObject::OnCollisionExit(collision);
    for (size_t i = collisionInfos.size(); i-- > 0;) {
        // Removes one entry per exit, the latest match, to pair with the one added on enter. If
        // HasCollision has already pruned it, the loop simply finds nothing.
        if (collisionInfos[i] != collision.collider) continue;
        collisionInfos.erase(collisionInfos.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
}

// ---------------------------------------------------------------- managed steps and lifecycle

void BaseTankBody::MFixedUpdate() {
    BaseLifeObject::MFixedUpdate();
    const bool contact = HasCollision();
    // Forced steps go first; otherwise a state is due when contact begins or ends, and the second
    // flag marks the ending. lastFrameHasCollision starts as true, so a tank that starts in the
    // air raises both flags in its first unforced step.
    if (forceUpdatePhysicsFrames > 0) {
        --forceUpdatePhysicsFrames;
        shouldUpdatePhysicsState = true;
    } else if (contact != lastFrameHasCollision) {
        shouldUpdatePhysicsState = true;
        if (lastFrameHasCollision) currentFrameLostCollision = true;
    }
    // Stored after the comparison, which needs the value from the step before.
    lastFrameHasCollision = contact;
    FixedUpdateKeepBalance();
    needRefresh = true;
}

void BaseTankBody::InitMass() {
    if (engine::Rigidbody* rb = RigidBody()) rb->SetCenterOfMass(Vector3::zero);
}

void BaseTankBody::InitTurret() {
    turret = GetComponentInChildren<BaseTurret>();
    if (turret) turret->tankType = tankType();
}

void BaseTankBody::Awake() {
    BaseLifeObject::Awake();
    InitMass();
    InitTurret();
}

void BaseTankBody::OnEnable() {
    BaseLifeObject::OnEnable();
    // Touches from before a disable are forgotten, since their exit callbacks may not have come.
    collisionInfos.clear();
}

void BaseTankBody::Start() {
    BaseLifeObject::Start();
    const std::optional<BattleSceneType> scene = CurrentBattleSceneType(entity().world());
    // Without a known scene or a body the drag stays as configured. Scene types other than the two
    // below keep it as well.
    engine::Rigidbody* rb = RigidBody();
    if (!scene || !rb) return;
    if (*scene == BattleSceneType::Normal) rb->SetAngularDrag(kNormalAngularDrag);
    if (*scene == BattleSceneType::Moon) rb->SetAngularDrag(kMoonAngularDrag);
}

void BaseTankBody::OnDead() {
    BaseLifeObject::OnDead();
    // From here on AIFinishCD answers false, AIRequestFireAt does nothing, the view-field query is
    // empty and shell changes reach no turret.
    turret = nullptr;
}

// ---------------------------------------------------------------- AI

void BaseTankBody::AIRequestFireAt(const Vector3& targetPos) {
    if (turret) turret->RequestFireAt(targetPos);
}

bool BaseTankBody::AIFinishCD() { return turret && turret->fireCD.FinishedCD() && turret->fireCD.Enable(); }

// ---------------------------------------------------------------- enemy queries

BaseTankBody::Tanks BaseTankBody::GetEnemyTanks(bool realEnemy, bool onlySelectCanBeControlEnemys) const {
    Tanks out;
    for (const auto& lo : LifeObjectsPool()) {
        // The pool holds other life objects too, and the cast drops them along with empty handles.
        // Health is not checked here: GetClosestTank leaves out the dead.
        auto* tank = dynamic_cast<BaseTankBody*>(lo.get());
        if (!tank || tank == this) continue;
        if (!(realEnemy ? IsRealHostile(tank) : IsHostile(tank))) continue;
        if (onlySelectCanBeControlEnemys && !tank->CanBeControl()) continue;
        out.emplace_back(tank);
    }
    return out;
}

BaseTankBody::Tanks BaseTankBody::GetTanksInRange(const Tanks& tanks, const Vector3& rangeCenter, float radius) {
    Tanks out;
    // Compares squares in three dimensions, so height counts. With a radius of 10, a tank at 9.9
    // (98.01 against 100) is in and one at exactly 10 is out.
    for (const auto& t : tanks)
        if (t && (t->transform().position() - rangeCenter).sqrMagnitude() < radius * radius) out.push_back(t);
    return out;
}

BaseTankBody::Tanks BaseTankBody::GetTanksInRange(const Tanks& tanks, float radius) const {
    return GetTanksInRange(tanks, transform().position(), radius);
}

BaseTankBody::Tanks BaseTankBody::GetTanksInViewField(const Tanks& tanks) const {
    Tanks out;
    // The view field belongs to the turret, so a tank without one sees nobody.
    if (!turret) return out;
    for (const auto& t : tanks)
        if (t && turret->IfTargetInViewField(t.get())) out.push_back(t);
    return out;
}

BaseTankBody* BaseTankBody::GetClosestTank(const Tanks& tanks) const {
    BaseTankBody* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    const Vector3 here = transform().position();
    for (const auto& t : tanks) {
        if (!t || t->CurrentHealth() <= 0) continue;
        const float sqr = (t->transform().position() - here).sqrMagnitude();
        // The strict comparison keeps the earlier tank on a tie, and starting from infinity lets
        // the first living tank win.
        if (sqr < bestSqr) {
            bestSqr = sqr;
            best = t.get();
        }
    }
    return best;
}

BaseTankBody* BaseTankBody::GetClosestEnemyInViewField() const {
    return ClosestOf(GetTanksInViewField(GetEnemyTanks()));
}

BaseTankBody* BaseTankBody::GetClosestEnemyInRange(const Vector3& c, float r) const {
    return ClosestOf(GetTanksInRange(GetEnemyTanks(false, false), c, r));
}

BaseTankBody* BaseTankBody::GetClosestRealEnemyInRange(const Vector3& c, float r) const {
    return ClosestOf(GetTanksInRange(GetEnemyTanks(true, false), c, r));
}

BaseTankBody* BaseTankBody::GetClosestCanBeControledRealEnemyInRange(const Vector3& c, float r) const {
    return ClosestOf(GetTanksInRange(GetEnemyTanks(true, true), c, r));
}

// ---------------------------------------------------------------- tank-type tables

WeaponType BaseTankBody::GetWeaponTypeByTankType(TankType tType) {
    // GetClientSelectWeaponByTankType multiplies the result by 1000 to find the ammunition, so the
    // numeric enum values matter. A tank type not named here gets ordinary shells.
    switch (tType) {
        case TankType::E3:
        case TankType::T31: return WeaponType::BallisticMissileType;
        case TankType::E4:
        case TankType::T2:
        case TankType::T3:
        case TankType::T4: return WeaponType::LaserType;
        case TankType::E5:
        case TankType::T30: return WeaponType::ArtilleryShellType;
        case TankType::E7:
        case TankType::T40:
        case TankType::T1500: return WeaponType::GuidedMissileType;
        case TankType::E10:
        case TankType::E100:
        case TankType::TigerTank: return WeaponType::HeavyShellType;
        case TankType::KongFuTank: return WeaponType::KongFuType;
        default: return WeaponType::TankShellType;
    }
}

std::vector<TankProperty> BaseTankBody::GetTankPropertiesByTankType(TankType tType) {
    std::vector<TankProperty> out = {TankProperty::Health, TankProperty::Armor, TankProperty::Damage,
                                     TankProperty::InnerDefence};
    // The skill count is read off the numeric id: 1000 itself adds none, 1500 adds Skill1, and
    // 2500 adds both, for six properties.
    const int id = static_cast<int>(tType);
    if (id > 1000) out.push_back(TankProperty::Skill1);
    if (id > 2000) out.push_back(TankProperty::Skill2);
    return out;
}

const std::vector<TankType>& BaseTankBody::TankTypes() {
    // Built at the first call and then shared. Sorting by enum value makes the index independent
    // of the order AllTankTypes uses.
    static const std::vector<TankType> types = [] {
        std::vector<TankType> v = TankEnumTool::AllTankTypes();
        std::sort(v.begin(), v.end());
        return v;
    }();
    return types;
}

int BaseTankBody::GetIndexByTankType(TankType tType) {
    const auto& types = TankTypes();
    const auto it = std::find(types.begin(), types.end(), tType);
    // An unknown type gives 0, which is also the index of the first type, so callers cannot tell
    // the two apart.
    return it == types.end() ? 0 : static_cast<int>(it - types.begin());
}

int BaseTankBody::GetClientSelectWeaponByTankType(TankType t) {
    int id = LocalDBCtrl::GetTankSelectedShellID(t);
    // A negative id stands for no stored choice.
    if (id >= 0) return id;
    // The family's first ammunition, kept as the selection.
    const int family = static_cast<int>(GetWeaponTypeByTankType(t)) * 1000;
    // Stands when the list has no member of the family. A weapon type of value 3 covers 3000 to
    // 3999, and the first match in list order wins, not the lowest number.
    id = family;
    for (const ExplosionObjectType e : TankEnumTool::AllExploObjectTypes()) {
        const int v = static_cast<int>(e);
        if (v >= family && v < family + 1000) {
            id = v;
            break;
        }
    }
    LocalDBCtrl::SetTankSelectedShell(t, id);
    return id;
}

std::string BaseTankBody::ReverseModeKey(int32_t playerId, TankType tType) {
    // Player 42 gets "ReverseMode_42_" plus the type's name, so players sharing a device keep
    // separate switches. Changing the format orphans the stored ones.
    return "ReverseMode_" + std::to_string(playerId) + "_" + std::string(TankTypeName(tType));
}

bool BaseTankBody::GetTankIfOpenReverseMode(TankType tType) {
    return LocalDBCtrl::GetBool(ReverseModeKey(PlayerData::Singleton().GetInt("id"), tType));
}

void BaseTankBody::SetTankIfOpenReverseMode(TankType tType, bool b) {
    LocalDBCtrl::SetBool(ReverseModeKey(PlayerData::Singleton().GetInt("id"), tType), b);
}

// ---------------------------------------------------------------- synchronised-state wire form

bool BaseTankBody::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    const bool base = BaseLifeObject::OnSerialize(w, initialState);
    // The first state carries both values and no mask; later ones start with the mask, even when
    // it is zero. OnDeserialize must read in exactly this order, with the base class's data first.
    if (initialState) {
        w.WriteFloat(speed_);
        w.Write(selectedShellType_);
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    w.WriteULong(mask);
    bool wrote = false;
    if (mask & kSpeedBit) w.WriteFloat(speed_), wrote = true;
    if (mask & kSelectedShellTypeBit) w.Write(selectedShellType_), wrote = true;
    return wrote || base;
}

void BaseTankBody::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    BaseLifeObject::OnDeserialize(r, initialState);
    // No mask was sent with the first state, so all bits are set to read both fields. A wrong
    // choice here would shift everything read afterwards.
    const uint64_t mask = initialState ? ~uint64_t{0} : r.ReadULong();
    if (mask & kSpeedBit) ReadWithHook(speed_, r.ReadFloat(), [this](float o, float n) { OnSetSpeed(o, n); });
    if (mask & kSelectedShellTypeBit)
        ReadWithHook(selectedShellType_, r.Read<ExplosionObjectType>(),
                     [this](ExplosionObjectType o, ExplosionObjectType n) { OnSelectedShellTypeChanged(o, n); });
}

void RegisterBaseTankBodyTypes() {
    // Links each name to the method that runs on the receiving client. The strings must equal
    // those used for the ids at the top.
    netcode::RemoteCalls::RegisterTargetRpc("BaseTankBody", "TargetSetRotateBuffRotateThreshold",
                                            &BaseTankBody::UserCode_TargetSetRotateBuffRotateThreshold);
    netcode::RemoteCalls::RegisterTargetRpc("BaseTankBody", "TargetSendAddFireLimitBuff",
                                            &BaseTankBody::UserCode_TargetSendAddFireLimitBuff);
}

}  // namespace game
