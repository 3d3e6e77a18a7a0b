/*
 * Gives a client component its TCP connection and picks the address it connects to. InitComponent
 * settles the address and creates the connection, Init may then start connecting, and OnDestroy
 * disposes of the connection after the base class has unwired it.
 */
#include "wire/net/TcpClient.h"

#include "wire/net/TCPConn.h"
#include <optional>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
std::optional<TcpClient::Address>& AddressSlot(engine::World& world) {
    return engine::WorldLocal<std::optional<TcpClient::Address>, TcpClient>::In(world);
}
}  // namespace

void TcpClient::SetWorldAddress(engine::World& world, Address address) { AddressSlot(world) = std::move(address); }

const TcpClient::Address* TcpClient::WorldAddress(engine::World& world) {
    const auto& slot = AddressSlot(world);
    // Points into the world's own slot, so a later SetWorldAddress changes what the caller sees.
    return slot ? &*slot : nullptr;
}

void TcpClient::InitComponent() {
    // Host and port are taken as a pair: with an empty ip, a port set on the template is replaced
    // too.
    if (ip.empty()) {
        if (const Address* given = WorldAddress(entity().world())) {
            ip = given->host;
            port = given->port;
        }
    }
    conn = std::make_unique<TCPConn>();
    BaseClient::InitComponent();
}

void TcpClient::Init() {
    BaseClient::Init();
    if (autoConnect) Connect();
}

void TcpClient::OnDestroy() {
    // Unwired first, so closing the socket raises nothing.
    BaseClient::OnDestroy();
    if (conn) conn->Dispose();
}

void TcpClient::Connect() {
    if (const auto& log = DLogDetail()) log->L("TCP开始连接：" + ip + " " + std::to_string(port));
    // Before InitComponent there is no connection, and the call does nothing beyond logging.
    if (conn) conn->Connect(ip, port);
}

void TcpClient::Disconnect() {
    if (conn) conn->Disconnect();
}

void RegisterTcpClientTypes() {
    engine::ComponentRegistry::Register<TcpClient>("TcpClient")
        .Field("ip", &TcpClient::ip)
        .Field("port", &TcpClient::port)
        .Field("autoConnect", &TcpClient::autoConnect);
}

}  // namespace game
