/*
 * Tells the server when the app goes to the background and when it returns, by turning the
 * application's pause and resume events into one message each, sent without a body.
 */
#include "account/modules/NetClientStateModule.h"

#include "wire/net/Msg.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"

namespace game {
void NetClientStateModule::Init() {
    ClientMsgHandler::Init();
    pauseSub_ = BaseAppController::onApplicationPause().Subscribe([this] { SendClientState_BG(); });
    resumeSub_ = BaseAppController::onApplicationResume().Subscribe([this] { SendClientState_FG(); });
}

void NetClientStateModule::OnDestroy() {
    // The callbacks capture this module, so they are released before the base class shuts down; a
    // later pause must not send through it.
    pauseSub_ = {};
    resumeSub_ = {};
    ClientMsgHandler::OnDestroy();
}

void NetClientStateModule::SendClientState_BG() { Send(Msg::CLIENTSTATE_BG); }
void NetClientStateModule::SendClientState_FG() { Send(Msg::CLIENTSTATE_FG); }

void RegisterNetClientStateModuleTypes() {
    engine::ComponentRegistry::Register<NetClientStateModule>("NetClientStateModule");
}

}  // namespace game
