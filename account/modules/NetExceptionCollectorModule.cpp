#include "account/modules/NetExceptionCollectorModule.h"

#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/DebugLogger.h"

namespace game {
namespace {

engine::Handle<NetExceptionCollectorModule>& InstanceHandle() {
    return engine::WorldLocal<engine::Handle<NetExceptionCollectorModule>>::Current();
}
}  // namespace

NetExceptionCollectorModule* NetExceptionCollectorModule::instance() { return InstanceHandle().get(); }

void NetExceptionCollectorModule::ColExc(const std::string& exc) {
    if (NetExceptionCollectorModule* m = instance()) m->SendException(exc);
}

void NetExceptionCollectorModule::Init() {
    ClientMsgHandler::Init();
    if (const auto& log = DLogModule()) log->L("异常收集模块启动");
    InstanceHandle() = this;
    RegisterHandler<bool>(Msg::EXCEP_OPEN_DEBUG_VIEW, [this](bool show) { OnOpenDebugView(show); });
}

void NetExceptionCollectorModule::OnDestroy() {
    if (InstanceHandle().get() == this) InstanceHandle() = nullptr;
    ClientMsgHandler::OnDestroy();
}

void NetExceptionCollectorModule::SendException(const std::string& exc) {
    const PlayerDataClass* player = PlayerData::Singleton().MainData();
    if (!player || !player->allow_excep_collect()) return;
    Send(Msg::EXCEP_SEND, exc);
}

void NetExceptionCollectorModule::OnOpenDebugView(bool show) {
    if (DebugLogger* panel = DebugLogger::instance()) panel->Switch(show);
}

void RegisterNetExceptionCollectorModuleTypes() {
    engine::ComponentRegistry::Register<NetExceptionCollectorModule>("NetExceptionCollectorModule");
}

}  // namespace game
