#include "wire/net/TcpClient.h"

#include "wire/net/TCPConn.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void TcpClient::InitComponent() {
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
