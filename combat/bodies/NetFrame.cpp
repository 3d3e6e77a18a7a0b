/*
 * Counts frames for one world and keeps a client's count near the server's. MFixedUpdate advances
 * the count on each peer; the server also broadcasts it through RpcSyncFrame, whose client body
 * takes the server's number, jumps forward or leaves its own count alone. A value taken goes
 * through Adopt to NetClientModule, and such reports reach OnGotClientSyncMsg on the server, which
 * fills the offset table. Count and table live in the world's FrameClockState, not in the
 * component, so Awake has to reset them for each new clock.
 */
#include "combat/bodies/NetFrame.h"

#include <algorithm>
#include <limits>

#include "combat/bodies/NetClientModule.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {
namespace {

struct FrameClockState {
    engine::Handle<NetFrame> instance;
    int32_t currentFrame = 0;
    std::map<uint32_t, int32_t> dicDelayFrame;
};

FrameClockState& StateOf(engine::World& world) { return engine::WorldLocal<FrameClockState>::In(world); }

// Looks without creating, so the static accessors can fall back to null, 0 or an empty table when
// there is no world or no state yet.
const FrameClockState* CurrentState() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? engine::WorldLocal<FrameClockState>::Find(*world) : nullptr;
}

// Frames from the wire may be anything; wrap as the other peers' integers do
// instead of overflowing.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

const netcode::RemoteCallId NetFrame::kRpcSyncFrame = netcode::RemoteCalls::IdOf("NetFrame", "RpcSyncFrame");

NetFrame* NetFrame::instance() {
    const FrameClockState* s = CurrentState();
    return s ? s->instance.get() : nullptr;
}

int32_t NetFrame::CurrentFrame() {
    const FrameClockState* s = CurrentState();
    return s ? s->currentFrame : 0;
}

int32_t NetFrame::TurretDelayedFrame() { return WrapAdd(CurrentFrame(), Config::TurretFrameDelay()); }

const std::map<uint32_t, int32_t>& NetFrame::dicDelayFrame() {
    // Static, so the reference returned without a state stays valid.
    static const std::map<uint32_t, int32_t> none;
    const FrameClockState* s = CurrentState();
    return s ? s->dicDelayFrame : none;
}

int32_t& NetFrame::currentFrame() { return StateOf(entity().world()).currentFrame; }

void NetFrame::Awake() {
    FrameClockState& s = StateOf(entity().world());
    s.instance = this;
    s.currentFrame = 0;
    s.dicDelayFrame.clear();
}

void NetFrame::MFixedUpdate() {
    int32_t& frame = currentFrame();
    frame = WrapAdd(frame, 1);
    if (!isServer()) return;
    intervalTime += static_cast<float>(entity().world().time().fixedDeltaTime);
    // The overshoot is not carried over: with a step of 0.03 s a report goes out every 67 steps,
    // that is every 2.01 s.
    if (intervalTime > sendInterval) {
        intervalTime = 0;
        RpcSyncFrame(frame);
    }
}

void NetFrame::RpcSyncFrame(int32_t serverFrame) { SendRpc(kRpcSyncFrame, netcode::Channels::Unreliable, serverFrame); }

void NetFrame::UserCode_RpcSyncFrame(int32_t serverFrame) {
    if (isServer()) return;
    const int32_t c = currentFrame();
    const int32_t s = serverFrame;
    int32_t adopt = s;
    clientShouldUpdate = false;
    // Adopted even when it equals the local count, so that a report goes back to the server.
    if (!clientFrameInited) {
        clientFrameInited = true;
        clientShouldUpdate = true;
    } else if (s < c) {
        // Ahead of the server: back to its frame at once. The largest gap is
        // kept, so a later jump may still use a gap seen before.
        clientDelayShorted = 0;
        clientShouldUpdate = true;
    } else if (s > c) {
        // Behind: only a lag that persists over more than three reports, and
        // is more than one frame, is made good, by the largest gap seen.
        if (clientDelayShorted < std::numeric_limits<int32_t>::max()) ++clientDelayShorted;
        // The difference may exceed 32 bits when the two counts have opposite signs, so it is
        // taken in 64 and capped.
        const int64_t gap = std::min<int64_t>(static_cast<int64_t>(s) - c, std::numeric_limits<int32_t>::max());
        if (gap > clientMaxFrameDelay) clientMaxFrameDelay = static_cast<int32_t>(gap);
        // Example: gaps of 2, 3, 2 and 2 in four reports. The fourth makes the counter 4 and the
        // largest gap is 3, so a client at 500 facing a server at 502 goes to 503. A report equal
        // to the count changes neither value.
        if (clientDelayShorted > 3 && clientMaxFrameDelay > 1) {
            adopt = WrapAdd(c, clientMaxFrameDelay);
            clientShouldUpdate = true;
            clientDelayShorted = 0;
            clientMaxFrameDelay = 0;
        }
    }
    if (!clientShouldUpdate) return;
    clientShouldUpdate = false;
    Adopt(adopt);
}

void NetFrame::Adopt(int32_t frame) {
    currentFrame() = frame;
    NetClientModule::Singleton().SyncFrame(frame);
}

void NetFrame::OnGotClientSyncMsg(netcode::NetworkConnection& connection, const NetFrameInfo& info) {
    FrameClockState& s = StateOf(entity().world());
    // With the server at 130, a report of 126 gives 4; a later one of 128 at the same count gives
    // 2 and replaces it, while larger offsets are ignored.
    const int32_t offset = WrapSub(s.currentFrame, info.frame);
    auto [it, added] = s.dicDelayFrame.try_emplace(connection.connectionId(), offset);
    if (!added && offset < it->second) it->second = offset;
}

bool NetFrame::OnSerialize(netcode::NetworkWriter& writer, bool initialState) {
    const bool wrote = BeManageredNetBehaviour::OnSerialize(writer, initialState);
    if (!initialState) return wrote;
    writer.WriteInt(currentFrame());
    return true;
}

void NetFrame::OnDeserialize(netcode::NetworkReader& reader, bool initialState) {
    BeManageredNetBehaviour::OnDeserialize(reader, initialState);
    if (initialState) currentFrame() = reader.ReadInt();
}

void RegisterNetFrameTypes() {
    engine::ComponentRegistry::Register<NetFrame>("NetFrame");
    // Both names must match those given to IdOf for kRpcSyncFrame.
    netcode::RemoteCalls::RegisterRpc("NetFrame", "RpcSyncFrame", &NetFrame::UserCode_RpcSyncFrame);
}

}  // namespace game
