#pragma once
// The networked tank. Exactly one peer simulates each tank, its holder (the
// owner's client for a player's tank, the server for an AI tank, the other
// side while a take-over has set lostLocalControl). The holder turns and
// moves the hull each physics step and records the outcome: a snapshot while
// it drives ('1', unreliable), a stop marker when it stops ('0', unreliable)
// and a full physics state whenever its ground contact changes or a push
// forces one ('2', reliable end to end). The server replays the records
// unless it holds the tank and rebroadcasts them on the channel they came
// on. Every other peer keeps them sorted by frame and plays them two frames
// behind its estimate of the holder's clock, interpolating between
// snapshots and predicting at most three steps when records stop.
//
// Records from outside are checked before they are cached: a malformed one
// is logged and dropped, and the server takes records only from the peer
// that holds the tank.
//
// Also here: the frame-offset exchange, the take-over flag, server pushes
// (spring jumps, teleports) and death by falling out of the map.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "combat/bodies/NetTurretLayer.h"
#include "combat/net/FrameMovementElement.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "netcode/objects/RemoteCalls.h"

namespace netcode {
class NetworkConnection;
class NetworkReader;
}  // namespace netcode

namespace game {

class DamperBody;

class NetTankBody : public NetTurretLayer {
public:
    static constexpr int32_t CHECK_DROP_AIR_INTERVAL = 20;  // frame updates between fall-out checks, minus one
    static constexpr float DEFAULT_EXPLODE_DOWN_Y = -20.0f;
    static constexpr int32_t SYNC_SEND_INTERVAL = 100;  // physics steps between frame reports, minus one
    static constexpr int16_t kMaxPreditMoves = 3;
    // Far more than a replay two frames behind ever holds.
    static constexpr size_t kMaxCachedRecords = 256;
    // Larger frame offsets are refused: about five and a half hours of steps.
    static constexpr int64_t kMaxFrameOffset = 1000000;

    // clocks
    // This peer's estimate of the holder's frame.
    int32_t localFrame() const;
    static int32_t CachedDelayCount();

    // The body model that rocks on its dampers: the first among the
    // children, looked up once, and its transform.
    DamperBody* DumperBody();
    engine::Transform* BodyTransform();

    // holder input
    // The joystick's direction, turned into the ground plane of the main camera.
    virtual void JoyStickMove(engine::Vector2 joyDir);
    // The move happens in the next physics step; only the holder moves.
    void ApplyMoveTowards(engine::Vector2 dir);

    // server pushes
    // Server only: a teleport, seen by every peer.
    void ChangePosition(const engine::Vector3& pos);
    // Server only: a spring jump, run where the tank is held.
    void AddVelocity();
    void AddSpringVelocity();
    // Server only: a push by v, run where the tank is held.
    void AddAbsoluteVelocity(const engine::Vector3& v);
    void AddAbsoluteSpringVelocity(const engine::Vector3& v) { ChangeVelocity(v, false); }
    // Server only: hands a client's tank to the server (a take-over) and back.
    void SetLostLocalControlFlag(bool l);

    // records
    // Frame-sorted; at most one record per frame, the one of the highest type.
    void AddControlListInfo(const FrameMovementElement& record);
    // Whether a record from outside can be replayed: a known type and the
    // payload that type needs. Says why when it cannot.
    static bool IsWellFormed(const FrameMovementElement& record, const char** why = nullptr);

    // sending
    void CmdAddMovementWrapper(const FrameMovementElement& record);
    void CmdAddMovementWrapperReliable(const FrameMovementElement& record);
    void CmdSyncFrameWrapper(int32_t f);
    void SerAddMovement(const FrameMovementElement& record);
    void SerAddMovementReliable(const FrameMovementElement& record);
    void SerSyncFrame(int32_t f);

    // remote calls
    void CmdAddMovement(const FrameMovementElement& record);
    void CmdAddMovementReliable(const FrameMovementElement& record);
    void CmdSyncFrame(int32_t f);
    void RpcAddMovement(const FrameMovementElement& record, int channel);
    void RpcSyncFrame(int32_t f);
    void RpcChangePosition(const engine::Vector3& pos);
    void TargetAddVelocity(netcode::NetworkConnection* target);
    void TargetAddAbsoluteVelocity(netcode::NetworkConnection* target, const engine::Vector3& v);
    void TargetLostLocalControlFlag(bool lost, int32_t frame);
    // By value: the remote-call registry decodes each parameter into its own value.
    void UserCode_RpcAddMovement(FrameMovementElement record);  // NOLINT(performance-unnecessary-value-param)
    void UserCode_RpcSyncFrame(int32_t f);
    void UserCode_RpcChangePosition(engine::Vector3 pos);
    void UserCode_TargetAddVelocity();
    void UserCode_TargetAddAbsoluteVelocity(engine::Vector3 v);
    void UserCode_TargetLostLocalControlFlag(bool lost, int32_t frame);
    static const netcode::RemoteCallId kCmdAddMovement;
    static const netcode::RemoteCallId kCmdAddMovementReliable;
    static const netcode::RemoteCallId kCmdSyncFrame;
    static const netcode::RemoteCallId kRpcAddMovement;
    static const netcode::RemoteCallId kRpcSyncFrame;
    static const netcode::RemoteCallId kRpcChangePosition;
    static const netcode::RemoteCallId kTargetAddVelocity;
    static const netcode::RemoteCallId kTargetAddAbsoluteVelocity;
    static const netcode::RemoteCallId kTargetLostLocalControlFlag;

    // hooks
    void Start() override;
    void OnDestroy() override;
    void MUpdate() override;
    void MFixedUpdate() override;
    void OnStartLocalPlayer() override;
    void OnDead() override;

    // fall-out
    bool checkDropTriggerExploed = false;
    int32_t checkDropCount = 0;

    // replay
    int32_t delayedFrame = 0;  // the holder's frame minus this peer's frame clock, as last learnt
    std::vector<FrameMovementElement> cacheControlList;  // ascending by frame
    int16_t preditMoveCount = 0;
    FrameMovementElement lastMovementGroup;           // the last record passed in replay
    std::vector<FrameMovementElement> spareRecords_;  // replayed, their payloads' storage kept for new ones
    int32_t ignoreFrame = 0;  // incoming records still to be dropped (teleporting skills set it)

    // holder
    engine::Vector2 cacheDir;
    int32_t cacheSendInterval = 0;
    bool IsMoving = false;
    bool moved = false;
    bool lastFrameMoved = false;
    bool updateCalled = false;

    // Every record this tank sends, with its channel: the holder's own and
    // the server's rebroadcasts.
    engine::Event<const FrameMovementElement&, int> onMovementSent;
    // Stands in for a lossy link in tests: a holder record it refuses is not
    // sent at all.
    std::function<bool(const FrameMovementElement&)> sendMovementFilter;

private:
    void HolderStep();
    void ReplayStep();
    void ApplyRecord(const FrameMovementElement& record);
    void AdoptOffset(int32_t f);
    bool ClientActive() const;
    bool SendsAsOwnerClient() const;
    float DropHeight() const;
    // Server side of a command: only the holder's records are taken.
    void ReceiveMovement(const FrameMovementElement& record, netcode::NetworkConnection* sender, bool reliable);
    static void ReceiveMovementCommand(NetTankBody& self, netcode::NetworkReader& r, netcode::NetworkConnection* sender,
                                       bool reliable);
    // registers the commands that reach ReceiveMovementCommand
    friend void RegisterNetTankBodyTypes();
    // Where the server sends a push for a tank it does not hold.
    netcode::NetworkConnection* PushTarget() const;

    // The record the holder sends, packed in place every step: its payload
    // array keeps its capacity, so recording allocates nothing once warm.
    template <typename T>
    const FrameMovementElement& Outgoing(char16_t movetype, const T& payload);
    FrameMovementElement outgoing_;

    bool cacheFullLogged_ = false;
    engine::Handle<DamperBody> dumperBody_;
    bool dumperBodyLooked_ = false;
};

}  // namespace game
