#pragma once
// The base of every networked battle behaviour: the object's roles, the
// start hooks the network runs, the synchronised state and the remote calls.
//
// Synchronised state is the game's own: OnSerialize / OnDeserialize write and
// read it, each class level calling its base first and then adding its part.
// The initial state (initialState true) carries everything; a delta carries
// what the class levels choose, usually the whole 64-bit mask
// (syncVarDirtyBits) and the variables whose bits are set. The layer never
// interprets the mask: it sends a delta when the mask is non-zero and the
// sync interval has passed, then clears it. Bit values may overlap between
// class levels; they pass through unchanged.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "netcode/objects/RemoteCalls.h"
#include "netcode/transport/Transport.h"

namespace netcode {

class NetworkIdentity;
class NetworkConnection;

class NetworkBehaviour : public engine::Behaviour {
public:
    // the object
    NetworkIdentity* identity() const;
    uint32_t netId() const;
    bool isServer() const;
    bool isClient() const;
    bool isLocalPlayer() const;
    bool hasAuthority() const;
    NetworkConnection* connectionToClient() const;
    NetworkConnection* connectionToServer() const;
    uint8_t componentIndex() const { return componentIndex_; }

    // start hooks, run by the network after the engine's own
    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnStartClient() {}
    virtual void OnStopClient() {}
    virtual void OnStartLocalPlayer() {}
    virtual void OnStartAuthority() {}
    virtual void OnStopAuthority() {}

    // synchronised state
    // Returns whether anything was written.
    virtual bool OnSerialize(NetworkWriter& writer, bool initialState);
    virtual void OnDeserialize(NetworkReader& reader, bool initialState);
    uint64_t syncVarDirtyBits() const { return syncVarDirtyBits_; }
    void SetDirtyBit(uint64_t bits) { syncVarDirtyBits_ |= bits; }
    void ClearAllDirtyBits();
    // Seconds of real time between two deltas of this behaviour.
    float syncInterval = 0.1f;
    bool IsDirty() const;
    // the layer's sync bookkeeping
    bool IsDirtyAt(double now) const { return syncVarDirtyBits_ != 0 && now - lastSyncTime_ >= syncInterval; }
    void FinishSync(double now) {
        syncVarDirtyBits_ = 0;
        lastSyncTime_ = now;
    }

    // A setter of a synchronised variable: compares, stores, sets the bit.
    template <typename T>
    bool SetSyncVar(T& field, const T& value, uint64_t dirtyBit) {
        if (field == value) return false;
        field = value;
        SetDirtyBit(dirtyBit);
        return true;
    }
    // The same, and on a host (server with its own client) the change hook
    // runs at once, since the host's client gets no delta; the guard keeps a
    // hook that sets the variable again from running itself.
    template <typename T, typename Hook>
    bool SetSyncVarWithHook(T& field, const T& value, uint64_t dirtyBit, Hook&& hook) {
        if (field == value) return false;
        const T old = field;
        field = value;
        SetDirtyBit(dirtyBit);
        if (IsHostWithLocalClient() && !GetSyncVarHookGuard(&field)) {
            SetSyncVarHookGuard(&field, true);
            hook(old, value);
            SetSyncVarHookGuard(&field, false);
        }
        return true;
    }
    bool GetSyncVarHookGuard(const void* field) const;
    void SetSyncVarHookGuard(const void* field, bool value);
    // A server of this world runs with its own client.
    bool IsHostWithLocalClient() const;

    // remote calls; the arguments are encoded with the codecs in order
    template <typename... A>
    void SendCommand(RemoteCallId call, int channel, const A&... args) {
        auto writer = NetworkWriterPool::Get();
        (writer->Write(args), ...);
        SendCommandInternal(call, writer->ToSpan(), channel);
    }
    template <typename... A>
    void SendRpc(RemoteCallId call, int channel, const A&... args) {
        auto writer = NetworkWriterPool::Get();
        (writer->Write(args), ...);
        SendRpcInternal(call, writer->ToSpan(), channel);
    }
    // To `target`, or to the owner when target is none.
    template <typename... A>
    void SendTargetRpc(NetworkConnection* target, RemoteCallId call, int channel, const A&... args) {
        auto writer = NetworkWriterPool::Get();
        (writer->Write(args), ...);
        SendTargetRpcInternal(target, call, writer->ToSpan(), channel);
    }
    void SendCommandInternal(RemoteCallId call, std::span<const uint8_t> args, int channel);
    void SendRpcInternal(RemoteCallId call, std::span<const uint8_t> args, int channel);
    void SendTargetRpcInternal(NetworkConnection* target, RemoteCallId call, std::span<const uint8_t> args,
                               int channel);

private:
    friend class NetworkIdentity;
    friend class NetworkServer;
    friend class NetworkClient;

    mutable engine::Handle<NetworkIdentity> identity_;
    uint8_t componentIndex_ = 0;
    uint64_t syncVarDirtyBits_ = 0;
    double lastSyncTime_ = -1e9;
    std::vector<const void*> hookGuards_;
};

}  // namespace netcode
