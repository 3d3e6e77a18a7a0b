/*
 * Carries out the space tank's two skills, each as a request from the holder that the server
 * handles and the peers then execute. A swap request holds at most a network id; the server
 * resolves and checks it, then replaces it with a command holding both places and rotations. A
 * target without a network identity travels as empty bytes and is found again through the
 * transform cached by the holder's search. The bomb request carries no data, because the server
 * reads the place when the command runs.
 */
#include "roster/spacetank/SpaceTank.h"

#include <limits>

#include "combat/bodies/NetFrame.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/net/FrameMovementElement.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/physics/SceneRigidObject.h"
#include "combat/projectiles/BaseTankShell.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/TTool.h"
#include "netcode/objects/NetworkIdentity.h"
#include "roster/spacetank/SpaceTankExchangeController.h"
#include "roster/spacetank/SpaceTankSpaceBombController.h"
#include "roster/t100/T100Tank.h"

namespace game {
namespace {

float FlatDistanceSqr(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Keeps a replaying peer from pulling the hull back toward its old place.
void StopReplayAt(NetTankBody& tank, const engine::Vector3& standAt, const engine::Quaternion& rot) {
    tank.cacheControlList.clear();
    // The stop entry keeps the last group's frame number and changes only its content, which now
    // names the new place.
    tank.lastMovementGroup = FrameMovementElement(tank.lastMovementGroup.frame, FrameMovementElement::kStop,
                                                  Xtension::GetMsgBytes(SnapShootMovement(standAt, rot)));
    tank.ignoreFrame = Config::CachedDelayCount() + 1;
    // Speed left over from before the swap would carry the hull away from its new place.
    if (engine::Rigidbody* body = tank.RigidBody()) body->SetVelocity(engine::Vector3::zero);
}
}  // namespace

void SpaceTank::Start() {
    SkillTankBody::Start();
    // The template may already have set the reference; the child search only fills a missing one.
    if (!exchangeController) exchangeController = GetComponentInChildren<SpaceTankExchangeController>(true);
    if (!spaceBombController) spaceBombController = GetComponentInChildren<SpaceTankSpaceBombController>(true);
}

void SpaceTank::MUpdate() {
    SkillTankBody::MUpdate();
    // While the limit runs, the contact test is skipped. The frame that brings it to zero or below
    // still returns with the swap disabled, so the swap opens at the next update at the earliest.
    if (startLimitSkillTime > 0) {
        startLimitSkillTime -= engine::Time::deltaTime();
        firstSkillCD.SetEnable(false);
        return;
    }
    // Evaluated anew each frame, so the swap comes back once the contact list holds no T100.
    firstSkillCD.SetEnable(!TouchesT100());
}

bool SpaceTank::TouchesT100() const {
    for (const auto& h : collisionInfos) {
        const engine::Collider* c = h.get();
        const engine::Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
        if (body && body->entity().GetComponent<T100Tank>()) return true;
    }
    return false;
}

float SpaceTank::ExchangeRangeSqr() {
    // A square is never negative, so -1 can mark the range as not read yet. A configured range of
    // 20 would be cached as 400.
    if (eRange < 0) {
        const float r = Tables::In(entity().world()).DefaultGameConfig().space_tank_exchange_range;
        eRange = r * r;
    }
    return eRange;
}

bool SpaceTank::InExchangeRange(const engine::Vector3& pos) {
    return FlatDistanceSqr(transform().position(), pos) <= ExchangeRangeSqr();
}

// The flag is kept per world, so battles in different worlds do not share it; the reference lets
// the caller assign it.
bool& SpaceTank::ExchangeLimited(engine::World& world) {
    return engine::WorldLocal<bool, struct SpaceTankExchangeLimitedTag>::In(world);
}

bool SpaceTank::OnlineBattle() { return TankBaseSceneController::GetGameSceneType() == GameSceneType::OnLine; }

// Tanks and props compete in one search for the smallest distance. Height counts here, unlike in
// the exchange range test.
engine::Rigidbody* SpaceTank::PickExchangeTarget(const engine::Vector3& point, bool withProps) const {
    engine::Rigidbody* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    const auto consider = [&](engine::Rigidbody* body) {
        if (!body) return;
        const float d = (body->transform().position() - point).sqrMagnitude();
        if (d < bestSqr) {
            bestSqr = d;
            best = body;
        }
    };
    for (const auto& h : BaseLifeObject::GetCanBeControlLifeObjects()) {
        BaseLifeObject* lo = h.get();
        if (!lo || lo == this || !IsHostile(lo)) continue;
        consider(lo->entity().GetComponent<engine::Rigidbody>());
    }
    if (withProps)
        for (const auto& h : SceneRigidObject::AllObjects())
            if (SceneRigidObject* prop = h.get()) consider(prop->rigidBody.get());
    // The limit is compared in squares: a body 4.9 m away gives 24.01 and is taken, one at exactly
    // 5 m gives 25 and is refused.
    if (!best || bestSqr >= kPickRadius * kPickRadius) return nullptr;
    return best;
}

// The result has three meanings: no value sends nothing, a filled vector names the target by id,
// and an empty vector stands for a target that must be looked up in the cached handle.
std::optional<std::vector<uint8_t>> SpaceTank::RequestBytesFor(engine::Rigidbody& body, bool online) {
    // An out-of-range target ends here without a command. The server repeats the test, since both
    // sides may have moved by then.
    if (!InExchangeRange(body.transform().position())) return std::nullopt;
    if (auto* identity = body.entity().GetComponentInParent<netcode::NetworkIdentity>()) {
        ExchangeCommand cmd;
        cmd.targetNetId = identity->netId();
        return Xtension::GetMsgBytes(cmd);
    }
    // Without an id the server could not tell which body is meant, so online nothing is sent.
    if (online) return std::nullopt;
    return std::vector<uint8_t>{};
}

void SpaceTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::RaycastHit hit = TTool::GetWorldHitByScreenPoint(touchPos, false);
    engine::Rigidbody* body = hit.rigidbody.get();
    const bool online = OnlineBattle();
    if (!body || body->isKinematic() || !body->entity().GetComponent<BaseTankShell>()) {
        body = PickExchangeTarget(hit.point, !online);
        if (!body) return;
        // Remembered because an empty request names no target; SerFirstSkillControl reads this
        // handle back.
        localCachedExchangedTarget = &body->transform();
    }
    const auto bytes = RequestBytesFor(*body, online);
    if (bytes) CmdCreateFirstSkillCmdWrapper(*bytes, NetFrame::TurretDelayedFrame());
}

// Searches upward from each life object for its identity, as RequestBytesFor does from the body,
// so both ends derive the id in the same way.
engine::Transform* SpaceTank::LifeObjectWithNetId(uint32_t id) {
    for (const auto& h : BaseLifeObject::LifeObjectsPool()) {
        BaseLifeObject* lo = h.get();
        if (!lo) continue;
        const auto* identity = lo->GetComponentInParent<netcode::NetworkIdentity>();
        if (identity && identity->netId() == id) return &lo->transform();
    }
    return nullptr;
}

bool SpaceTank::IsLegalExchangeTarget(engine::Transform& target) {
    if (&target == &transform() || !InExchangeRange(target.position())) return false;
    // A life object is judged by this branch alone, so a dead or friendly tank cannot pass as a
    // prop even offline.
    if (auto* lo = target.entity().GetComponent<BaseLifeObject>()) {
        return lo->CurrentHealth() > 0 && lo->CanBeControl() && IsHostile(lo) &&
               target.entity().GetComponent<engine::Rigidbody>();
    }
    return !OnlineBattle() && target.entity().GetComponent<SceneRigidObject>();
}

void SpaceTank::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    uint32_t id = kNoIdentity;
    engine::Transform* target = nullptr;
    if (bytes.empty()) {
        target = localCachedExchangedTarget.get();
    } else {
        id = Xtension::Read<ExchangeCommand>(bytes).targetNetId;
        target = LifeObjectWithNetId(id);
    }
    if (!target || !IsLegalExchangeTarget(*target)) {
        // Nothing is stored, so the swap runs on no peer; the cooldown stays spent.
        waitToExcuteFirstSkillCmd = false;
        if (const auto& log = DLogWarning()) log->L("space tank swap target refused");
        return;
    }
    ExchangeCommand cmd;
    // For an empty request this is still kNoIdentity, and execution falls back to the cached
    // handle when no life object has that id.
    cmd.targetNetId = id;
    cmd.targetPos = target->position();
    // The rotations belong to the places: targetRot is the space tank's heading on the target's up
    // vector, and selfRot is the target's heading on the space tank's up vector.
    cmd.targetRot = GetTransFixedRotation(transform(), *target);
    cmd.selfPos = transform().position();
    cmd.selfRot = GetTransFixedRotation(*target, transform());
    engine::NavMeshHit onMesh;
    // Only the target's landing place is moved to the mesh. The infinite radius accepts a mesh
    // point at any distance; if none is found, the plain position and rotation stay.
    if (ExchangeLimited(entity().world()) &&
        engine::NavMesh::SamplePosition(cmd.selfPos, onMesh, std::numeric_limits<float>::infinity(),
                                        engine::NavMesh::kAllAreas)) {
        cmd.selfPos = onMesh.position;
        cmd.selfRot = GetTransFixedRotationWithUp(*target, onMesh.normal);
    }
    SkillTankBody::SerFirstSkillControl(Xtension::GetMsgBytes(cmd), f);
}

// Both places come from the command, so peers whose copies have drifted apart still end up with
// the same positions.
void SpaceTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    const ExchangeCommand cmd = Xtension::Read<ExchangeCommand>(bytes);
    engine::Transform* target = LifeObjectWithNetId(cmd.targetNetId);
    if (!target) target = localCachedExchangedTarget.get();
    if (!target || target == &transform()) return;
    SpaceTankExchangeController* exchange = exchangeController.get();
    const engine::Quaternion ownRot = transform().rotation();
    // The replay is stopped before the move because these calls read the live positions, which
    // would be the other way round after it.
    StopReplayAt(*this, target->position(), ownRot);
    if (auto* other = target->entity().GetComponentInParent<NetTankBody>())
        StopReplayAt(*other, transform().position(), ownRot);
    // Without the controller the swap still happens, but with no sounds, discs or restart of the
    // model's smoothing.
    if (exchange) {
        exchange->ActiveExchange(*target, cmd.targetPos, cmd.targetRot, transform(), cmd.selfPos, cmd.selfRot);
    } else {
        target->SetPosition(cmd.selfPos);
        target->SetRotation(cmd.selfRot);
        transform().SetPosition(cmd.targetPos);
        transform().SetRotation(cmd.targetRot);
    }
}

void SpaceTank::SetSkill1Property(int level) { SetSkill1CDByLevel(level); }

void SpaceTank::InterActivateSecondSkill(const engine::Vector2& /*touchPos*/) {
    CmdCreateSecondSkillCmdWrapper({}, NetFrame::CurrentFrame());
}

void SpaceTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>& /*bytes*/) {
    SpaceTankSpaceBombController* bomb = spaceBombController.get();
    if (!bomb) return;
    // Each peer that runs the command plays the planting effect, but only the server sends the
    // bomb, so one command does not lay several.
    if (ServerActive()) {
        const BombCommand cmd(NetFrame::CurrentFrame(), bomb->transform().position());
        S2C_SendExploObjectCommand(ExplosionObjectType::UnrealBomb, Xtension::GetMsgBytes(cmd), bomb->bombDamage);
    }
    bomb->PlantBombFX();
}

void SpaceTank::SetSkill2Property(int level) {
    SetSkill2CDByLevel(level);
    // The bomb command passes this damage on as it stands when it runs, so a new level counts for
    // bombs laid afterwards.
    if (SpaceTankSpaceBombController* bomb = spaceBombController.get()) {
        bomb->bombDamage.damage = GetSkill2Damage(level);
        bomb->bombDamage.isRealDamage = true;
    }
}

engine::Quaternion SpaceTank::GetTransFixedRotationWithUp(const engine::Transform& a, const engine::Vector3& up) {
    // The double cross product removes from the forward vector its part along up, given a unit up.
    // With up (0, 1, 0), a forward of (0.6, 0.8, 0) becomes (0.6, 0, 0). A forward parallel to up
    // would leave a zero vector and no heading.
    const engine::Vector3 forward = engine::Vector3::Cross(up, engine::Vector3::Cross(a.forward(), up));
    return engine::Quaternion::LookRotation(forward, up);
}

engine::Quaternion SpaceTank::GetTransFixedRotation(const engine::Transform& a, const engine::Transform& b) {
    return GetTransFixedRotationWithUp(a, b.up());
}

void RegisterSpaceTankTypes() { SpaceTank::Fields(engine::ComponentRegistry::Register<SpaceTank>("SpaceTank")); }

}  // namespace game
