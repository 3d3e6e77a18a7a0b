#pragma once
// A message is any record with a name and a codec. Its id on the wire is a
// 16-bit hash of the name, so every build of the battle code agrees on it
// without a shared table. A packet carries one message: the id, then the
// record in its codec's encoding.
//
//   struct NetFrameInfo {
//       static constexpr const char* kMessageName = "NetFrameInfo";
//       int32_t frame = 0;
//   };   // plus RegisterCodec<NetFrameInfo>(write, read) at start-up
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "netcode/codec/NetworkCodecs.h"

namespace netcode {

constexpr uint16_t MessageIdOf(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a, folded to 16 bits
    for (char c : name) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

template <typename T>
concept NetworkMessage = requires {
    { T::kMessageName } -> std::convertible_to<std::string_view>;
};

template <NetworkMessage T>
constexpr uint16_t MessageId() {
    return MessageIdOf(T::kMessageName);
}

template <NetworkMessage T>
void PackMessage(NetworkWriter& writer, const T& message) {
    writer.WriteUShort(MessageId<T>());
    writer.Write(message);
}

// ---------------------------------------------------------------- the layer's own messages

// server -> client: load this scene, then answer ReadyMessage
struct SceneMessage {
    static constexpr const char* kMessageName = "netcode.Scene";
    std::string sceneName;
    void Serialize(NetworkWriter& w) const { w.WriteString(sceneName); }
    void Deserialize(NetworkReader& r) { sceneName = r.ReadString(); }
};

// server -> client: stop applying object traffic until the next ReadyMessage
struct NotReadyMessage {
    static constexpr const char* kMessageName = "netcode.NotReady";
    void Serialize(NetworkWriter&) const {}
    void Deserialize(NetworkReader&) {}
};

// client -> server: the scene is loaded; send me the objects
struct ReadyMessage {
    static constexpr const char* kMessageName = "netcode.Ready";
    void Serialize(NetworkWriter&) const {}
    void Deserialize(NetworkReader&) {}
};

// server -> client: brackets the spawns a newly ready client gets at once, so
// that start hooks run after every object of the batch exists
struct SpawnStartedMessage {
    static constexpr const char* kMessageName = "netcode.SpawnStarted";
    void Serialize(NetworkWriter&) const {}
    void Deserialize(NetworkReader&) {}
};
struct SpawnFinishedMessage {
    static constexpr const char* kMessageName = "netcode.SpawnFinished";
    void Serialize(NetworkWriter&) const {}
    void Deserialize(NetworkReader&) {}
};

// server -> client: an object and its initial state. A scene object is found
// by its scene id, any other by its asset id.
struct SpawnMessage {
    static constexpr const char* kMessageName = "netcode.Spawn";
    uint32_t netId = 0;
    bool isOwner = false;
    bool isLocalPlayer = false;
    uint64_t sceneId = 0;
    std::string assetId;
    engine::Vector3 position;
    Quaternion rotation;
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    std::span<const uint8_t> payload;  // the behaviours' initial states (see ObjectState.h)

    void Serialize(NetworkWriter& w) const {
        w.WriteUInt(netId);
        w.WriteByte(static_cast<uint8_t>((isOwner ? 1 : 0) | (isLocalPlayer ? 2 : 0)));
        w.WriteULong(sceneId);
        w.WriteString(assetId);
        w.WriteVector3(position);
        w.WriteQuaternion(rotation);
        w.WriteVector3(scale);
        w.WriteBytesAndSize(payload);
    }
    void Deserialize(NetworkReader& r) {
        netId = r.ReadUInt();
        const uint8_t flags = r.ReadByte();
        isOwner = (flags & 1) != 0;
        isLocalPlayer = (flags & 2) != 0;
        sceneId = r.ReadULong();
        assetId = r.ReadString();
        position = r.ReadVector3();
        rotation = r.ReadQuaternion();
        scale = r.ReadVector3();
        payload = r.ReadBytesAndSizeSegment().value_or(std::span<const uint8_t>{});
    }
};

// server -> client: the object is gone (destroyed or unspawned)
struct DestroyMessage {
    static constexpr const char* kMessageName = "netcode.Destroy";
    uint32_t netId = 0;
    void Serialize(NetworkWriter& w) const { w.WriteUInt(netId); }
    void Deserialize(NetworkReader& r) { netId = r.ReadUInt(); }
};

// server -> client: ownership or the player object changed (replace player)
struct OwnerMessage {
    static constexpr const char* kMessageName = "netcode.Owner";
    uint32_t netId = 0;
    bool isOwner = false;
    bool isLocalPlayer = false;
    void Serialize(NetworkWriter& w) const {
        w.WriteUInt(netId);
        w.WriteBool(isOwner);
        w.WriteBool(isLocalPlayer);
    }
    void Deserialize(NetworkReader& r) {
        netId = r.ReadUInt();
        isOwner = r.ReadBool();
        isLocalPlayer = r.ReadBool();
    }
};

// server -> client: the deltas of an object's dirty behaviours
struct UpdateVarsMessage {
    static constexpr const char* kMessageName = "netcode.UpdateVars";
    uint32_t netId = 0;
    std::span<const uint8_t> payload;
    void Serialize(NetworkWriter& w) const {
        w.WriteUInt(netId);
        w.WriteBytesAndSize(payload);
    }
    void Deserialize(NetworkReader& r) {
        netId = r.ReadUInt();
        payload = r.ReadBytesAndSizeSegment().value_or(std::span<const uint8_t>{});
    }
};

// A remote call on one behaviour of an object; the three kinds travel under
// their own ids so a peer can tell a call that came to the wrong role.
struct RemoteCallMessage {
    uint32_t netId = 0;
    uint8_t componentIndex = 0;
    uint32_t callId = 0;
    std::span<const uint8_t> args;
    void Serialize(NetworkWriter& w) const {
        w.WriteUInt(netId);
        w.WriteByte(componentIndex);
        w.WriteUInt(callId);
        w.WriteBytesAndSize(args);
    }
    void Deserialize(NetworkReader& r) {
        netId = r.ReadUInt();
        componentIndex = r.ReadByte();
        callId = r.ReadUInt();
        args = r.ReadBytesAndSizeSegment().value_or(std::span<const uint8_t>{});
    }
};
struct CommandMessage : RemoteCallMessage {
    static constexpr const char* kMessageName = "netcode.Command";
};
struct RpcMessage : RemoteCallMessage {
    static constexpr const char* kMessageName = "netcode.Rpc";
};
struct TargetRpcMessage : RemoteCallMessage {
    static constexpr const char* kMessageName = "netcode.TargetRpc";
};

}  // namespace netcode
