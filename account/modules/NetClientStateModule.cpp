#include "account/modules/NetClientStateModule.h"

#include "account/net/Msg.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<NetClientStateModule>("NetClientStateModule");
}  // namespace

void NetClientStateModule::Init() {
    ClientMsgHandler::Init();
    pauseSub_ = BaseAppController::onApplicationPause().Subscribe([this] { SendClientState_BG(); });
    resumeSub_ = BaseAppController::onApplicationResume().Subscribe([this] { SendClientState_FG(); });
}

void NetClientStateModule::OnDestroy() {
    pauseSub_ = {};
    resumeSub_ = {};
    ClientMsgHandler::OnDestroy();
}

void NetClientStateModule::SendClientState_BG() { Send(Msg::CLIENTSTATE_BG); }
void NetClientStateModule::SendClientState_FG() { Send(Msg::CLIENTSTATE_FG); }

}  // namespace game
