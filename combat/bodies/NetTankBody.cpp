/*
 * Moves a tank on its holder and replays that movement on the other peers. HolderStep turns stored
 * input into records stamped with localFrame and sends them as commands, or straight to the server
 * step when this peer is the server. The server checks a client's record, caches it if it does not
 * hold the tank itself, and broadcasts it; the other clients check and cache it in turn.
 * ReplayStep works through cacheControlList, sorted by frame, CachedDelayCount frames behind
 * localFrame. Frame syncs set delayedFrame, which shifts this peer's clock to the holder's so that
 * stamps can be compared.
 */
#include "combat/bodies/NetTankBody.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "combat/bodies/NetFrame.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using netcode::RemoteCallKind;
using netcode::RemoteCalls;
using netcode::Channels::Reliable;
using netcode::Channels::Unreliable;

// A position and a quaternion: (3 + 4) floats of 4 bytes. IsWellFormed compares payload sizes with
// this, so it must change along with SnapShootMovement.
constexpr size_t kSnapShootBytes = 28;
// Position, Euler angles, velocity and angular velocity: 4 * 3 floats of 4 bytes.
constexpr size_t kPhysicBytes = 48;

// A record's payload read where it lies: a copy would allocate every replayed step.
std::span<const uint8_t> Payload(const FrameMovementElement& r) {
    return r.bytes ? std::span<const uint8_t>(*r.bytes) : std::span<const uint8_t>();
}

std::string Describe(const FrameMovementElement& r) {
    return "frame " + std::to_string(r.frame) + ", type " + std::to_string(static_cast<int>(r.movetype)) + ", " +
           (r.bytes ? std::to_string(r.bytes->size()) + " bytes" : std::string("no bytes"));
}

}  // namespace

// ---------------------------------------------------------------- remote calls

const netcode::RemoteCallId NetTankBody::kCmdAddMovement = netcode::RemoteCalls::IdOf("NetTankBody", "CmdAddMovement");
const netcode::RemoteCallId NetTankBody::kCmdAddMovementReliable =
    netcode::RemoteCalls::IdOf("NetTankBody", "CmdAddMovementReliable");
const netcode::RemoteCallId NetTankBody::kCmdSyncFrame = netcode::RemoteCalls::IdOf("NetTankBody", "CmdSyncFrame");
const netcode::RemoteCallId NetTankBody::kRpcAddMovement = netcode::RemoteCalls::IdOf("NetTankBody", "RpcAddMovement");
const netcode::RemoteCallId NetTankBody::kRpcSyncFrame = netcode::RemoteCalls::IdOf("NetTankBody", "RpcSyncFrame");
const netcode::RemoteCallId NetTankBody::kRpcChangePosition =
    netcode::RemoteCalls::IdOf("NetTankBody", "RpcChangePosition");
const netcode::RemoteCallId NetTankBody::kTargetAddVelocity =
    netcode::RemoteCalls::IdOf("NetTankBody", "TargetAddVelocity");
const netcode::RemoteCallId NetTankBody::kTargetAddAbsoluteVelocity =
    netcode::RemoteCalls::IdOf("NetTankBody", "TargetAddAbsoluteVelocity");
const netcode::RemoteCallId NetTankBody::kTargetLostLocalControlFlag =
    netcode::RemoteCalls::IdOf("NetTankBody", "TargetLostLocalControlFlag");

void NetTankBody::CmdAddMovement(const FrameMovementElement& record) {
    // Listeners hear of a record at the peer that sends it, before it goes out and with its
    // channel: here on the owning client, in RpcAddMovement on the server.
    onMovementSent.Invoke(record, Unreliable);
    SendCommand(kCmdAddMovement, Unreliable, record);
}
void NetTankBody::CmdAddMovementReliable(const FrameMovementElement& record) {
    onMovementSent.Invoke(record, Reliable);
    SendCommand(kCmdAddMovementReliable, Reliable, record);
}
void NetTankBody::CmdSyncFrame(int32_t f) { SendCommand(kCmdSyncFrame, Unreliable, f); }
void NetTankBody::RpcAddMovement(const FrameMovementElement& record, int channel) {
    onMovementSent.Invoke(record, channel);
    SendRpc(kRpcAddMovement, channel, record);
}
void NetTankBody::RpcSyncFrame(int32_t f) { SendRpc(kRpcSyncFrame, Unreliable, f); }
void NetTankBody::RpcChangePosition(const Vector3& pos) { SendRpc(kRpcChangePosition, Reliable, pos); }
void NetTankBody::TargetAddVelocity(netcode::NetworkConnection* target) {
    SendTargetRpc(target, kTargetAddVelocity, Reliable);
}
void NetTankBody::TargetAddAbsoluteVelocity(netcode::NetworkConnection* target, const Vector3& v) {
    SendTargetRpc(target, kTargetAddAbsoluteVelocity, Reliable, v);
}
void NetTankBody::TargetLostLocalControlFlag(bool lost, int32_t frame) {
    SendTargetRpc(connectionToClient(), kTargetLostLocalControlFlag, Reliable, lost, frame);
}

// ---------------------------------------------------------------- clocks and look-ups

int32_t NetTankBody::localFrame() const { return NetFrame::CurrentFrame() + delayedFrame; }

int32_t NetTankBody::CachedDelayCount() { return Config::CachedDelayCount(); }

DamperBody* NetTankBody::DumperBody() {
    // The flag remembers a failed search too, so a tank without such a child searches once; a
    // child added later is not picked up.
    if (!dumperBodyLooked_) {
        dumperBody_ = GetComponentInChildren<DamperBody>();
        dumperBodyLooked_ = true;
    }
    return dumperBody_.get();
}

engine::Transform* NetTankBody::BodyTransform() {
    DamperBody* body = DumperBody();
    return body ? &body->transform() : nullptr;
}

bool NetTankBody::ClientActive() const {
    const auto* client = entity().world().FindService<netcode::NetworkClient>();
    return client && client->active();
}

float NetTankBody::DropHeight() const {
    // With a map base the limit is measured from it; without one, DEFAULT_EXPLODE_DOWN_Y is itself
    // the world height.
    const std::optional<float> base = ConstructGameSceneModule::MapBase(entity().world());
    return base ? *base + DEFAULT_EXPLODE_DOWN_Y : DEFAULT_EXPLODE_DOWN_Y;
}

// ---------------------------------------------------------------- holder input and server pushes

void NetTankBody::JoyStickMove(Vector2 joyDir) {
    // Normalised, so only the stick's direction counts, not how far it is pushed.
    joyDir = joyDir.normalized();
    const engine::Camera* cam = engine::Camera::main();
    const Vector3 f = cam ? cam->transform().forward() : Vector3::forward;
    const Vector2 c = Vector2(f.x, f.z).normalized();
    // The camera's right on the ground plane, which is its forward turned by 90 degrees. Looking
    // along +Z, c is (0, 1) and r is (1, 0), so a stick pushed right, (1, 0), gives a move along
    // world +X.
    const Vector2 r(c.y, -c.x);
    ApplyMoveTowards(c * joyDir.y + r * joyDir.x);
}

void NetTankBody::ApplyMoveTowards(Vector2 dir) {
    // Only stores the input; the next HolderStep moves the tank and clears the flag. On a peer
    // that does not hold the tank the input is dropped, since its movement comes from records.
    if (!IsHoldedObject() || !CanMove()) return;
    cacheDir = dir;
    moved = true;
}

void NetTankBody::ChangePosition(const Vector3& pos) {
    if (!CheckServer("void NetTankBody::ChangePosition(Vector3)")) return;
    transform().SetPosition(pos);
    RpcChangePosition(pos);
}

void NetTankBody::UserCode_RpcChangePosition(Vector3 pos) {
    // A host has already set the position in ChangePosition.
    if (!isServer()) transform().SetPosition(pos);
}

// The connection asked to apply a push: the owner's, or the first observer's when the tank has no
// owner. With neither it is null, and the callers drop the push.
netcode::NetworkConnection* NetTankBody::PushTarget() const {
    if (netcode::NetworkConnection* owner = connectionToClient()) return owner;
    const netcode::NetworkIdentity* id = identity();
    if (id && !id->observers().empty()) return id->observers().front();
    return nullptr;
}

void NetTankBody::AddVelocity() {
    if (!CheckServer("void NetTankBody::AddVelocity()")) return;
    // The push belongs on the peer that simulates the tank. A server that holds it applies the
    // push at once; otherwise the target does, through the matching UserCode method.
    if (IsHoldedObject()) {
        AddSpringVelocity();
        return;
    }
    if (netcode::NetworkConnection* target = PushTarget()) TargetAddVelocity(target);
}

void NetTankBody::AddSpringVelocity() {
    const Vector3 f = transform().forward();
    // Pitch is taken out first, so a tilted hull gets the same push as a level one facing the same
    // way.
    ChangeVelocity(Config::GetSpringChangeVelocityByForwardVec(Vector3(f.x, 0, f.z).normalized()), false);
}

void NetTankBody::UserCode_TargetAddVelocity() { AddSpringVelocity(); }

void NetTankBody::AddAbsoluteVelocity(const Vector3& v) {
    if (!CheckServer("void NetTankBody::AddAbsoluteVelocity(Vector3)")) return;
    if (IsHoldedObject()) {
        ChangeVelocity(v, false);
        return;
    }
    if (netcode::NetworkConnection* target = PushTarget()) TargetAddAbsoluteVelocity(target, v);
}

void NetTankBody::UserCode_TargetAddAbsoluteVelocity(Vector3 v) { ChangeVelocity(v, false); }

void NetTankBody::SetLostLocalControlFlag(bool l) {
    if (!CheckServer("void NetTankBody::SetLostLocalControlFlag(bool)")) return;
    // Does nothing for a tank without an owner or for the host's own tank: there is no remote
    // holder to take control from.
    if (!connectionToClient() || isLocalPlayer()) return;
    // Set before the message leaves, so ReceiveMovement refuses the owner's records from this
    // moment, even those already on their way.
    lostLocalControl = l;
    TargetLostLocalControlFlag(l, localFrame());
}

void NetTankBody::UserCode_TargetLostLocalControlFlag(bool lost, int32_t frame) {
    lostLocalControl = lost;
    // A client that loses control has to read the server's stamps, so it lines its clock up with
    // the frame sent along. Once it has control back, its own clock counts again, without a shift.
    if (lost) AdoptOffset(frame);
    else delayedFrame = 0;
}

// ---------------------------------------------------------------- sending

// Only a client that owns the tank sends its records as commands. The
// server holds authority over unowned tanks too, so on a host an AI tank's
// command would come back from a connection that does not own it and be
// refused; whatever the server holds goes to its own step directly.
bool NetTankBody::SendsAsOwnerClient() const { return hasAuthority() && ClientActive() && !isServer(); }

void NetTankBody::CmdAddMovementWrapper(const FrameMovementElement& record) {
    // A refused record is neither sent nor cached, and onMovementSent is not raised for it.
    if (sendMovementFilter && !sendMovementFilter(record)) return;
    // SerAddMovement returns at once without an active server, so a peer that is neither owning
    // client nor server sends nothing.
    if (SendsAsOwnerClient()) CmdAddMovement(record);
    else SerAddMovement(record);
}

void NetTankBody::CmdAddMovementWrapperReliable(const FrameMovementElement& record) {
    if (sendMovementFilter && !sendMovementFilter(record)) return;
    if (SendsAsOwnerClient()) CmdAddMovementReliable(record);
    else if (ServerActive()) SerAddMovementReliable(record);
}

void NetTankBody::CmdSyncFrameWrapper(int32_t f) {
    if (SendsAsOwnerClient()) CmdSyncFrame(f);
    else if (ServerActive()) SerSyncFrame(f);
}

// ---------------------------------------------------------------- server side

void NetTankBody::SerAddMovement(const FrameMovementElement& record) {
    if (!ServerActive()) return;
    // A server that holds the tank has already made this move; caching it would replay the tank's
    // own past.
    if (!IsHoldedObject()) AddControlListInfo(record);
    RpcAddMovement(record, Unreliable);
}

void NetTankBody::SerAddMovementReliable(const FrameMovementElement& record) {
    if (!ServerActive()) return;
    if (!IsHoldedObject()) AddControlListInfo(record);
    // A physics state lost on the way would leave every client replaying
    // the wrong fall or push, so it stays reliable to the clients too.
    RpcAddMovement(record, Reliable);
}

void NetTankBody::SerSyncFrame(int32_t f) {
    // The server lines up its own replay first, then passes the same number on, and each client
    // works out the offset against its own clock.
    if (!IsHoldedObject()) AdoptOffset(f);
    RpcSyncFrame(f);
}

void NetTankBody::AdoptOffset(int32_t f) {
    // Taken in 64 bits, so a far-off frame cannot overflow before the range check refuses it.
    const int64_t d = int64_t{f} - NetFrame::CurrentFrame();
    if (d > kMaxFrameOffset || d < -kMaxFrameOffset) {
        if (const auto& log = DLogError())
            log->L("坦克 " + entity().name() + " 的帧偏移 " + std::to_string(d) + " 超出范围，已忽略");
        return;
    }
    // A difference of one frame is left alone, so small jitter in the reports does not shift the
    // replay. With the clock at 1000 and f = 1010, delayedFrame becomes 10 and localFrame 1010; a
    // later offset of 11 is ignored, one of 12 is taken.
    if (std::abs(d - delayedFrame) > 1) delayedFrame = static_cast<int32_t>(d);
}

void NetTankBody::ReceiveMovementCommand(NetTankBody& self, netcode::NetworkReader& r,
                                         netcode::NetworkConnection* sender, bool reliable) {
    std::optional<FrameMovementElement> record;
    // An undecodable record costs only itself: the error is logged here and does not reach the
    // caller.
    try {
        record = r.Read<FrameMovementElement>();
    } catch (const netcode::ReadError& e) {
        if (const auto& log = self.DLogError())
            log->L("坦克 " + self.entity().name() + " 的移动记录无法解码，已丢弃：" + e.what());
        return;
    }
    self.ReceiveMovement(*record, sender, reliable);
}

void NetTankBody::ReceiveMovement(const FrameMovementElement& record, netcode::NetworkConnection* sender,
                                  bool reliable) {
    // Only the owner holds a client's tank (a host's own tank included, over
    // its local connection), and not while the server has taken it over.
    if (!sender || sender != connectionToClient() || lostLocalControl) {
        if (const auto& log = DLogWarning())
            log->L("坦克 " + entity().name() + " 的移动记录来自非持有者，已忽略（" + Describe(record) + "）");
        return;
    }
    const char* why = nullptr;
    // Checked before SerAddMovement, because from there the record goes both into this server's
    // cache and out to the clients.
    if (!IsWellFormed(record, &why)) {
        if (const auto& log = DLogError())
            log->L("坦克 " + entity().name() + " 的移动记录有误，已丢弃（" + Describe(record) + "）：" + why);
        return;
    }
    if (reliable) SerAddMovementReliable(record);
    else SerAddMovement(record);
}

namespace {

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

bool NetTankBody::IsWellFormed(const FrameMovementElement& record, const char** why) {
    const char* problem = nullptr;
    const size_t size = record.bytes ? record.bytes->size() : 0;
    // Sizes are checked first, so the payload reads below cannot run short.
    switch (record.movetype) {
        case FrameMovementElement::kStop:
            // A stop may come without bytes, as HolderStep sends it, or with a full pose, as Start
            // builds it. A payload that is present but empty is refused.
            if (record.bytes && size != kSnapShootBytes) problem = "a stop carries no payload or a pose";
            break;
        case FrameMovementElement::kSnapShoot:
            if (!record.bytes || size != kSnapShootBytes) {
                problem = "a snapshot needs a 28-byte pose";
            } else {
                const auto snap = Xtension::Read<SnapShootMovement>(*record.bytes);
                if (!Finite(snap.position) || !Finite(snap.rotation)) problem = "a snapshot with a non-finite pose";
            }
            break;
        case FrameMovementElement::kPhysic:
            if (!record.bytes || size != kPhysicBytes) {
                problem = "a physics state needs 48 bytes";
            } else {
                const auto state = Xtension::Read<PhysicMovement>(*record.bytes);
                if (!Finite(state.position) || !Finite(state.rotation) || !Finite(state.velocity) ||
                    !Finite(state.angularVelocity))
                    problem = "a physics state with a non-finite value";
            }
            break;
        default: problem = "unknown movement type";
    }
    // Points to a string literal, or is null for a well-formed record, so the caller has nothing
    // to free.
    if (why) *why = problem;
    return problem == nullptr;
}

// ---------------------------------------------------------------- client side

void NetTankBody::UserCode_RpcAddMovement(FrameMovementElement record) {  // NOLINT(performance-unnecessary-value-param)
    // The holder would only get its own movement back, and on a host SerAddMovement has already
    // dealt with the record.
    if (IsHoldedObject() || isServer()) return;
    const char* why = nullptr;
    if (!IsWellFormed(record, &why)) {
        if (const auto& log = DLogError())
            log->L("坦克 " + entity().name() + " 的移动记录有误，已丢弃（" + Describe(record) + "）：" + why);
        return;
    }
    AddControlListInfo(record);
}

void NetTankBody::UserCode_RpcSyncFrame(int32_t f) {
    if (IsHoldedObject() || isServer()) return;
    AdoptOffset(f);
}

// ---------------------------------------------------------------- the cache

void NetTankBody::AddControlListInfo(const FrameMovementElement& record) {
    // Counts records, not frames: at 3, the next three records are dropped whatever their stamps.
    if (ignoreFrame > 0) {
        --ignoreFrame;
        return;
    }
    auto& list = cacheControlList;
    size_t at = 0;
    // Searched from the back, where a record that arrives in order finds its place at once. With
    // 10, 12 and 15 cached, 13 passes 15, stops at 12 and goes in at index 2. If every cached
    // frame is later, it goes to the front.
    for (size_t i = list.size(); i-- > 0;) {
        FrameMovementElement& e = list[i];
        if (e.frame < record.frame) {
            at = i + 1;
            break;
        }
        if (e.frame == record.frame) {
            // One record per frame is kept. The larger movetype wins, and on a tie the one
            // received first stays.
            if (e.movetype < record.movetype) e = record;
            return;
        }
    }
    // A holder that floods the cache with future frames cannot make it grow without end.
    if (list.size() >= kMaxCachedRecords) {
        // Logged once for each time the cache fills up; the next record that fits arms the message
        // again.
        if (!cacheFullLogged_) {
            if (const auto& log = DLogError())
                log->L("坦克 " + entity().name() + " 的移动记录缓存已满，新记录已丢弃（" + Describe(record) + "）");
            cacheFullLogged_ = true;
        }
        return;
    }
    cacheFullLogged_ = false;
    // Into the storage of a record already replayed, so a running battle allocates nothing here.
    FrameMovementElement slot;
    if (!spareRecords_.empty()) {
        slot = std::move(spareRecords_.back());
        spareRecords_.pop_back();
    }
    slot = record;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(slot));
}

// ---------------------------------------------------------------- managed steps

void NetTankBody::Start() {
    NetTurretLayer::Start();
    lastCachePos = transform().position();
    lastCacheRot = transform().rotation();
    if (IsHoldedObject()) return;
    // A stop one frame before the replay target, as the starting point for ReplayStep. With
    // localFrame 100 and a delay of 5 it gets 94, and the first target is 95. Being a stop, it
    // keeps the tank from interpolating or guessing ahead before real snapshots arrive.
    lastMovementGroup = FrameMovementElement(localFrame() - CachedDelayCount() - 1, FrameMovementElement::kStop,
                                             Xtension::GetMsgBytes(SnapShootMovement(lastCachePos, lastCacheRot)));
}

void NetTankBody::OnStartLocalPlayer() {
    NetTurretLayer::OnStartLocalPlayer();
    // Sends the first offset at once instead of waiting for the sync interval in HolderStep.
    CmdSyncFrameWrapper(localFrame());
}

void NetTankBody::OnDestroy() { NetTurretLayer::OnDestroy(); }

void NetTankBody::OnDead() {
    NetTurretLayer::OnDead();
    IsMoving = false;
}

void NetTankBody::MUpdate() {
    NetTurretLayer::MUpdate();
    // Tells the next HolderStep that input had a chance to change since the last one.
    updateCalled = true;
    if (checkDropTriggerExploed) return;
    // The height is checked once in CHECK_DROP_AIR_INTERVAL + 1 updates.
    if (++checkDropCount <= CHECK_DROP_AIR_INTERVAL) return;
    checkDropCount = 0;
    if (transform().position().y >= DropHeight()) return;
    // Ends the checks for good, so the fatal damage is dealt once per fall, not again at every
    // later check.
    checkDropTriggerExploed = true;
    // Every peer sees the fall; the server alone kills.
    if (ServerActive()) ImplementFatalDamage();
}

void NetTankBody::MFixedUpdate() {
    NetTurretLayer::MFixedUpdate();
    if (IsHoldedObject()) HolderStep();
    else ReplayStep();
}

// Fills the one reused record outgoing_. The reference holds its values until the next call, so
// the record must be sent or copied before then.
template <typename T>
const FrameMovementElement& NetTankBody::Outgoing(char16_t movetype, const T& payload) {
    outgoing_.frame = localFrame();
    outgoing_.movetype = movetype;
    if (!outgoing_.bytes) outgoing_.bytes.emplace();
    Xtension::GetMsgBytes(payload, *outgoing_.bytes);
    return outgoing_;
}

void NetTankBody::HolderStep() {
    // The first step clears moved. Without the repeat, two physics steps within one update would
    // send a snapshot and then a stop while the player is still driving.
    if (updateCalled) updateCalled = false;
    else moved = lastFrameMoved;  // a second step within one frame repeats the last input

    engine::Transform& t = transform();
    // A pending physics sync takes the whole step: the tank may still turn, but it does not drive,
    // and its full state goes out reliably.
    if (shouldUpdatePhysicsState) {
        shouldUpdatePhysicsState = false;
        if (!FreezeOnSyncPhysicsState() && moved) RotateTowards(cacheDir, false);
        engine::Rigidbody* rb = RigidBody();
        if (lastFrameMoved && currentFrameLostCollision) {
            currentFrameLostCollision = false;
            // A tank driving off an edge keeps its speed.
            const float end = BuffSpeed().EndV();
            // With an end speed of 6, a tank at 4 is set to 6 along its forward, and one at 7 is
            // left alone. This comes before the state is built, so the other peers receive the
            // corrected velocity.
            if (rb && rb->velocity().magnitude() < end) rb->SetVelocity(t.forward() * end);
        }
        const PhysicMovement state(t.position(), t.eulerAngles(), rb ? rb->velocity() : Vector3::zero,
                                   rb ? rb->angularVelocity() : Vector3::zero);
        CmdAddMovementWrapperReliable(Outgoing(FrameMovementElement::kPhysic, state));
        // Cleared so the next idle step sends no stop; the physics record already ends the
        // movement where it is replayed.
        lastFrameMoved = false;
        IsMoving = false;
        moved = false;
    } else if (moved) {
        const Vector3 p = MoveTowards(cacheDir, 1);
        CmdAddMovementWrapper(Outgoing(FrameMovementElement::kSnapShoot, SnapShootMovement(p, t.rotation())));
        lastFrameMoved = true;
        IsMoving = true;
        moved = false;
    } else {
        if (lastFrameMoved) {
            // Sent once, on the first idle step, and unreliably. If it is lost, a replaying peer
            // guesses ahead for at most kMaxPreditMoves steps and then counts the tank as
            // standing.
            CmdAddMovementWrapper(FrameMovementElement(localFrame(), FrameMovementElement::kStop, std::nullopt));
            lastFrameMoved = false;
        }
        IsMoving = false;
    }

    if (++cacheSendInterval > SYNC_SEND_INTERVAL) {
        cacheSendInterval = 0;
        // A server without a client side sends no frame sync.
        if (ClientActive()) CmdSyncFrameWrapper(localFrame());
    }
}

void NetTankBody::ReplayStep() {
    // Example: localFrame 200 and a delay of 5 give target 195. Of the records 193, 194, 195 and
    // 197 the first two are passed and 195 is applied. It stays in the list until the next step,
    // when it becomes lastMovementGroup.
    const int32_t target = localFrame() - CachedDelayCount();
    auto& list = cacheControlList;
    size_t passed = 0;
    // Swapped, not copied: the passed records' storage is kept for the next ones.
    for (; passed < list.size() && list[passed].frame < target; ++passed) {
        std::swap(lastMovementGroup, list[passed]);
        spareRecords_.push_back(std::move(list[passed]));
    }
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(passed));

    if (!list.empty()) {
        // A waiting record, even one for a later frame, refills the budget of guessed moves.
        preditMoveCount = 0;
        const FrameMovementElement& r = list.front();
        if (r.frame == target) {
            ApplyRecord(r);
            return;
        }
        // Only a gap between two snapshots is interpolated. Next to a stop or a physics state the
        // step moves nothing and waits for the record's frame.
        if (r.movetype != FrameMovementElement::kSnapShoot ||
            lastMovementGroup.movetype != FrameMovementElement::kSnapShoot)
            return;
        const auto snap = Xtension::TryRead<SnapShootMovement>(Payload(r), "SnapShootMovement");
        if (!snap) return;
        // In 64 bits: frames from outside may lie far apart.
        const int64_t span = int64_t{r.frame} - lastMovementGroup.frame;
        // Between 195 and 197, target 196 gives 0.5. The guessing branch below stamps
        // lastMovementGroup with localFrame, which may lie past r: with 200 there, target 196 and
        // r at 197 give -4 / -3, clamped to 1. Equal frames would divide by zero, hence the test.
        const float t = span == 0
                            ? 0.0f
                            : engine::Mathf::Clamp01(static_cast<float>(int64_t{target} - lastMovementGroup.frame) /
                                                     static_cast<float>(span));
        MoveTo(Vector3::Lerp(lastCachePos, snap->position, t), Quaternion::Lerp(lastCacheRot, snap->rotation, t));
        IsMoving = true;
        return;
    }

    // After a stop or a physics state there is no driving to continue, so an empty cache leaves
    // the tank as it is.
    if (lastMovementGroup.movetype != FrameMovementElement::kSnapShoot) return;
    // The records ran out while the tank was driving, so the movement is continued for a limited
    // number of steps until new ones arrive.
    if (preditMoveCount < kMaxPreditMoves) {
        ++preditMoveCount;
        MoveToCompensate();
        lastMovementGroup.frame = localFrame();
    } else {
        IsMoving = false;
    }
}

void NetTankBody::ApplyRecord(const FrameMovementElement& record) {
    switch (record.movetype) {
        case FrameMovementElement::kPhysic: {
            const auto state = Xtension::TryRead<PhysicMovement>(Payload(record), "PhysicMovement");
            if (!state) return;
            const Quaternion rot = Quaternion::Euler(state->rotation);
            // With a rigid body, pose and velocities are set together on the body, so the
            // simulation carries on from the holder's state. Without one, only the pose can be
            // applied.
            if (engine::Rigidbody* rb = RigidBody()) {
                rb->SetPosition(state->position);
                rb->SetRotation(rot);
                rb->SetVelocity(state->velocity);
                rb->SetAngularVelocity(state->angularVelocity);
            } else {
                transform().SetPositionAndRotation(state->position, rot);
            }
            IsMoving = false;
            break;
        }
        case FrameMovementElement::kSnapShoot: {
            const auto snap = Xtension::TryRead<SnapShootMovement>(Payload(record), "SnapShootMovement");
            if (!snap) return;
            MoveTo(snap->position, snap->rotation);
            IsMoving = true;
            break;
        }
        // A stop leaves the tank where it stands; a pose in its payload is not applied.
        default: IsMoving = false;
    }
}

// Links the call names to their receivers. Each class and method name must match the pair given to
// IdOf at the top, or a sent call finds no receiver. It has to run before tanks exchange calls.
void RegisterNetTankBodyTypes() {
    BaseTankBody::Fields(engine::ComponentRegistry::Register<NetTankBody>("NetTankBody"));
    // The commands are registered with the raw reader and the sender, because they check who sent
    // them; the RPCs below name their receiving methods directly.
    netcode::RemoteCalls::Register<NetTankBody>(
        RemoteCallKind::Command, "NetTankBody", "CmdAddMovement", true,
        [](NetTankBody& self, netcode::NetworkReader& r, netcode::NetworkConnection* sender) {
            NetTankBody::ReceiveMovementCommand(self, r, sender, false);
        });
    netcode::RemoteCalls::Register<NetTankBody>(
        RemoteCallKind::Command, "NetTankBody", "CmdAddMovementReliable", true,
        [](NetTankBody& self, netcode::NetworkReader& r, netcode::NetworkConnection* sender) {
            NetTankBody::ReceiveMovementCommand(self, r, sender, true);
        });
    netcode::RemoteCalls::Register<NetTankBody>(
        RemoteCallKind::Command, "NetTankBody", "CmdSyncFrame", true,
        [](NetTankBody& self, netcode::NetworkReader& r, netcode::NetworkConnection* sender) {
            const int32_t f = r.ReadInt();
            // Only the holding owner reports; a host's own tank reports over its local connection.
            if (!sender || sender != self.connectionToClient() || self.lostLocalControl) {
                if (const auto& log = self.DLogWarning())
                    log->L("坦克 " + self.entity().name() + " 的帧同步来自非持有者，已忽略");
                return;
            }
            // Reached only by the connection that owns and still controls the tank, so nobody else
            // can shift the replay clock.
            self.SerSyncFrame(f);
        });
    netcode::RemoteCalls::RegisterRpc("NetTankBody", "RpcAddMovement", &NetTankBody::UserCode_RpcAddMovement);
    netcode::RemoteCalls::RegisterRpc("NetTankBody", "RpcSyncFrame", &NetTankBody::UserCode_RpcSyncFrame);
    netcode::RemoteCalls::RegisterRpc("NetTankBody", "RpcChangePosition", &NetTankBody::UserCode_RpcChangePosition);
    netcode::RemoteCalls::RegisterTargetRpc("NetTankBody", "TargetAddVelocity",
                                            &NetTankBody::UserCode_TargetAddVelocity);
    netcode::RemoteCalls::RegisterTargetRpc("NetTankBody", "TargetAddAbsoluteVelocity",
                                            &NetTankBody::UserCode_TargetAddAbsoluteVelocity);
    netcode::RemoteCalls::RegisterTargetRpc("NetTankBody", "TargetLostLocalControlFlag",
                                            &NetTankBody::UserCode_TargetLostLocalControlFlag);
}

}  // namespace game
