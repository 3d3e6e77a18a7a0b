/*
 * Forwards diagnostic texts to the server and switches the debug panel on the server's order. Init
 * publishes the module in a handle kept per world, ColExc finds it there from any code that holds
 * the world, and OnDestroy withdraws it.
 */
#include "account/modules/NetExceptionCollectorModule.h"

#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/DebugLogger.h"

namespace game {
namespace {

engine::Handle<NetExceptionCollectorModule>& NetExceptionCollectorModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetExceptionCollectorModule>>::In(world);
}
}  // namespace

NetExceptionCollectorModule* NetExceptionCollectorModule::instance(engine::World& world) {
    return NetExceptionCollectorModuleHandle(world).get();
}

void NetExceptionCollectorModule::ColExc(engine::World& world, const std::string& exc) {
    if (NetExceptionCollectorModule* m = instance(world)) m->SendException(exc);
}

void NetExceptionCollectorModule::Init() {
    ClientMsgHandler::Init();
    if (const auto& log = DLogModule()) log->L("异常收集模块启动");
    NetExceptionCollectorModuleHandle(entity().world()) = this;
    RegisterHandler<bool>(Msg::EXCEP_OPEN_DEBUG_VIEW, [this](bool show) { OnOpenDebugView(show); });
}

void NetExceptionCollectorModule::OnDestroy() {
    engine::Handle<NetExceptionCollectorModule>& current = NetExceptionCollectorModuleHandle(entity().world());
    // Another module of the same world may have put itself into the handle since; clearing it
    // unconditionally would cut that one off from ColExc.
    if (current.get() == this) current = nullptr;
    ClientMsgHandler::OnDestroy();
}

void NetExceptionCollectorModule::SendException(const std::string& exc) {
    // The permission is read anew for each report, so a change in the player's document counts
    // from the next report on.
    const PlayerDataClass* player = PlayerData::In(entity().world()).MainData();
    if (!player || !player->allow_excep_collect()) return;
    Send(Msg::EXCEP_SEND, exc);
}

void NetExceptionCollectorModule::OnOpenDebugView(bool show) {
    // With no panel present the order is dropped and not remembered for a panel made later.
    if (DebugLogger* panel = DebugLogger::instance()) panel->Switch(show);
}

void RegisterNetExceptionCollectorModuleTypes() {
    engine::ComponentRegistry::Register<NetExceptionCollectorModule>("NetExceptionCollectorModule");
}

}  // namespace game
