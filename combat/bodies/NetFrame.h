#pragma once
// The shared frame clock of a battle. Every battle command is stamped with a
// frame number and runs on each peer when that peer's clock reaches the
// stamp, so all peers must count alike: each advances the count once per
// managed physics step, the server broadcasts its count every 2 s of physics
// time, and a client pulls its own count towards the server's by fixed rules
// and reports every value it adopts.
//
// The count and the server's table are process-wide in the game; here they
// belong to the world (one world is one running game), so a test can run a
// server and its clients side by side. The static accessors read the
// current world's.
#include <cstdint>
#include <map>

#include "combat/net/NetFrameInfo.h"
#include "framework/core/BeManageredNetBehaviour.h"
#include "netcode/objects/RemoteCalls.h"

namespace netcode {
class NetworkConnection;
}

namespace game {

class NetFrame : public BeManageredNetBehaviour {
public:
    // the clock of the running scene and its count
    static NetFrame* instance();
    static int32_t CurrentFrame();
    // The stamp of turret effects, projectiles and most skills: one frame
    // ahead online, so remote peers get the command before its frame comes
    // up; the current frame in stand-alone levels.
    static int32_t TurretDelayedFrame();
    // Server: per connection id, the smallest server-minus-reported offset seen.
    static const std::map<uint32_t, int32_t>& dicDelayFrame();
    static constexpr float sendInterval = 2.0f;  // seconds of physics time between reports

    // First in every physics step, so every other object sees the new frame.
    int32_t ExcuteWeight() const override { return 1000; }

    // networked calls
    // Server to every client, the owner included, on the unreliable channel:
    // a lost report is made good by the next one.
    void RpcSyncFrame(int32_t serverFrame);
    // What RpcSyncFrame runs on a client; a host keeps its own count.
    void UserCode_RpcSyncFrame(int32_t serverFrame);
    // Server: one client's report of the frame it adopted.
    void OnGotClientSyncMsg(netcode::NetworkConnection& connection, const NetFrameInfo& info);
    static const netcode::RemoteCallId kRpcSyncFrame;

    // hooks
    void Awake() override;
    void MFixedUpdate() override;
    // The initial state carries the count after the base state, so a joining
    // client starts near the server's frame; deltas carry nothing of it.
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    // server
    float intervalTime = 0;  // physics time since the last report
    // client; fresh with each clock object, so the first report after a
    // scene load is always adopted
    bool clientFrameInited = false;
    int32_t clientDelayShorted = 0;  // reports that found this client behind since the last adjustment
    bool clientShouldUpdate = false;
    int32_t clientMaxFrameDelay = 0;  // largest gap seen since the last forward jump

private:
    int32_t& currentFrame();
    void Adopt(int32_t frame);
};

}  // namespace game
