#pragma once
// The registry of remote calls: commands (client to server), client calls
// (server to every client of the object) and target calls (server to one
// connection). Each is registered once, by class and name, with the code
// that decodes its arguments and runs it; the wire carries a 32-bit hash of
// "Class.Name".
//
//   // NetFrame.cpp
//   const netcode::RemoteCallId NetFrame::kRpcSyncFrame = netcode::RemoteCalls::IdOf("NetFrame", "RpcSyncFrame");
//   void NetFrame::RpcSyncFrame(int f) { SendRpc(kRpcSyncFrame, netcode::Channels::Unreliable, f); }
//   void RegisterNetFrameTypes() {   // called by its layer's register function
//       netcode::RemoteCalls::RegisterRpc("NetFrame", "RpcSyncFrame", &NetFrame::UserCode_RpcSyncFrame);
//   }
//
// Arguments are decoded with the codecs (NetworkCodecs.h) in parameter order.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "netcode/codec/NetworkReader.h"

namespace netcode {

class NetworkBehaviour;
class NetworkConnection;

enum class RemoteCallKind : uint8_t { Command, ClientRpc, TargetRpc };

using RemoteCallId = uint32_t;

struct RemoteCallEntry {
    RemoteCallKind kind;
    std::string typeName;
    std::string name;
    bool requiresAuthority;  // commands: only the owner may send it
    // False when the behaviour is not of the registered class.
    std::function<bool(NetworkBehaviour&, NetworkReader&, NetworkConnection*)> invoke;
};

class RemoteCalls {
public:
    using Invoker = std::function<bool(NetworkBehaviour&, NetworkReader&, NetworkConnection*)>;

    // The wire id of a call: constant, so an id member needs no initialiser
    // at start-up and is the same in every peer whatever registered first.
    static constexpr RemoteCallId IdOf(std::string_view typeName, std::string_view name) {
        uint32_t hash = 2166136261u;  // FNV-1a of "Type.Name"
        auto mix = [&hash](std::string_view s) {
            for (char c : s) {
                hash ^= static_cast<uint8_t>(c);
                hash *= 16777619u;
            }
        };
        mix(typeName);
        mix(".");
        mix(name);
        return hash;
    }
    // A later registration of the same class and name replaces the earlier.
    static RemoteCallId Register(RemoteCallKind kind, std::string typeName, std::string name, bool requiresAuthority,
                                 Invoker invoke);
    static const RemoteCallEntry* Find(RemoteCallId id);
    // The call's registered name, or "#<id>" for an unknown id (log lines).
    static std::string NameOf(RemoteCallId id);

    // With a handler that reads its own arguments; `sender` is the calling
    // connection for commands, none otherwise.
    template <typename T>
    static RemoteCallId Register(RemoteCallKind kind, std::string typeName, std::string name, bool requiresAuthority,
                                 std::function<void(T&, NetworkReader&, NetworkConnection* sender)> handler) {
        return Register(kind, std::move(typeName), std::move(name), requiresAuthority,
                        [handler = std::move(handler)](NetworkBehaviour& b, NetworkReader& r, NetworkConnection* c) {
                            T* self = dynamic_cast<T*>(&b);
                            if (!self) return false;
                            handler(*self, r, c);
                            return true;
                        });
    }

    // With a member function whose parameters are decoded in order.
    template <typename T, typename... A>
    static RemoteCallId RegisterCommand(std::string typeName, std::string name, void (T::*method)(A...),
                                        bool requiresAuthority = true) {
        return RegisterMethod(RemoteCallKind::Command, std::move(typeName), std::move(name), requiresAuthority, method);
    }
    template <typename T, typename... A>
    static RemoteCallId RegisterRpc(std::string typeName, std::string name, void (T::*method)(A...)) {
        return RegisterMethod(RemoteCallKind::ClientRpc, std::move(typeName), std::move(name), false, method);
    }
    template <typename T, typename... A>
    static RemoteCallId RegisterTargetRpc(std::string typeName, std::string name, void (T::*method)(A...)) {
        return RegisterMethod(RemoteCallKind::TargetRpc, std::move(typeName), std::move(name), false, method);
    }

private:
    template <typename T, typename... A>
    static RemoteCallId RegisterMethod(RemoteCallKind kind, std::string typeName, std::string name,
                                       bool requiresAuthority, void (T::*method)(A...)) {
        return Register(kind, std::move(typeName), std::move(name), requiresAuthority,
                        [method](NetworkBehaviour& b, NetworkReader& r, NetworkConnection*) {
                            T* self = dynamic_cast<T*>(&b);
                            if (!self) return false;
                            // Braced initialisation reads the arguments left to right.
                            std::tuple<std::remove_cvref_t<A>...> args{r.Read<std::remove_cvref_t<A>>()...};
                            std::apply([&](auto&... a) { (self->*method)(a...); }, args);
                            return true;
                        });
    }
};

}  // namespace netcode
