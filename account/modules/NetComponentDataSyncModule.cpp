/*
 * Routes each message 31 to the callback stored under its key and passes the content text on
 * unparsed. RegisterSyncData fills the map that the message handler reads, so a key has to be
 * registered before its message arrives, or that message is dropped.
 */
#include "account/modules/NetComponentDataSyncModule.h"

#include "wire/net/Msg.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void NetComponentDataSyncModule::Init() {
    ClientMsgHandler::Init();
    RegisterHandler(Msg::SYNC_COMPONENT_DATA,
                    [this](const JsonValue& rq) { OnResponseClientRequestSyncComponentData(rq); });
}

void NetComponentDataSyncModule::RegisterSyncData(std::string_view key, SyncCallback callback) {
    dic_.try_emplace(std::string(key), std::move(callback));
}

void NetComponentDataSyncModule::OnResponseClientRequestSyncComponentData(const JsonValue& rq) {
    // Anything but an object yields end() for both, so the single test below refuses a wrong
    // shape, a missing key and a non-text value before get_ref relies on the type.
    const auto key = rq.is_object() ? rq.find("key") : rq.end();
    const auto content = rq.is_object() ? rq.find("content") : rq.end();
    if (key == rq.end() || content == rq.end() || !key->is_string() || !content->is_string()) {
        if (const auto& log = DLogError()) log->L("组件数据同步(31)已丢弃：需要文本“key”和“content”");
        return;
    }
    const auto it = dic_.find(key->get_ref<const std::string&>());
    // An unknown key is passed over without a log line. So is an empty callback, because calling
    // an empty std::function throws.
    if (it == dic_.end() || !it->second) return;
    it->second(it->first, content->get_ref<const std::string&>());
}

void RegisterNetComponentDataSyncModuleTypes() {
    engine::ComponentRegistry::Register<NetComponentDataSyncModule>("NetComponentDataSyncModule");
}

}  // namespace game
