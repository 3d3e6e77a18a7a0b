#include "account/modules/NetPlayerLoginModule.h"

#include "account/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<NetPlayerLoginModule>("NetPlayerLoginModule");
}  // namespace

void NetPlayerLoginModule::Init() {
    ClientMsgHandler::Init();
    RegisterHandler(Msg::LOGIN, [this](const JsonValue& j) { OnLoginReply(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY, [this](const JsonValue& j) { OnChangeProperty(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_ADD_SUB_DATA, [this](const JsonValue& j) { OnChangePropertyAddSubData(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_CHANGE_SUB_DATA,
                    [this](const JsonValue& j) { OnChangePropertyChangeSubData(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_REMOVE_SUB_DATA,
                    [this](const JsonValue& j) { OnChangePropertyRemoveSubData(j); });
}

void NetPlayerLoginModule::OnLoginReply(const JsonValue& reply) {
    if (!reply.is_object()) return;
    const auto state = reply.find("state");
    if (state == reply.end() || !state->is_string() || *state != "success") return;
    const auto content = reply.find("content");
    if (content == reply.end()) {
        if (const auto& log = DLogError()) log->L("登录回复缺少content");
        return;
    }
    PlayerData::Singleton().InitByJsonString(*content);
}

void NetPlayerLoginModule::OnChangeProperty(const JsonValue& delta) { PlayerData::Singleton().ReceiveChangeJdata(delta); }

void NetPlayerLoginModule::OnChangePropertyAddSubData(const JsonValue& adata) {
    PlayerData::Singleton().ReceiveAddJdata(adata);
}

void NetPlayerLoginModule::OnChangePropertyChangeSubData(const JsonValue&) {}

void NetPlayerLoginModule::OnChangePropertyRemoveSubData(const JsonValue& rdata) {
    PlayerData::Singleton().ReceiveRemoveJdata(rdata);
}

}  // namespace game
