#include "wire/WireTypes.h"

#include "engine/scene/LayerRegistry.h"
#include "wire/connection/ConnectionEventHooks.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_WIRE_REGISTERING_FILES(X) \
    X(ClientCreator) \
    X(NetConnectionUI) \
    X(ReConnectServerView) \
    X(SimpleClientManager) \
    X(TNetGateAddressSetter) \
    X(TNetworkManager) \
    X(TWeb) \
    X(ClientMsgDespatcher) \
    X(MsgDespatcher) \
    X(MsgDespatcherBinder) \
    X(TcpClient) \
    X(IPConfigHelper) \
    X(TcpServer)

#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_WIRE_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterWireTypes() {
    if (!engine::LayerRegistry::Enter("wire", {"engine", "host", "framework"})) return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_WIRE_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
    // the hooks of the layers below
    RegisterConnectionEventHooks();
}

}  // namespace game
