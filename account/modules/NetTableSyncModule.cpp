#include "account/modules/NetTableSyncModule.h"

#include "wire/net/Msg.h"
#include "data/tables/TableReader.h"
#include "engine/app/OutsideJson.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

std::string Key(std::string_view prefix, std::string_view name) { return std::string(prefix) + std::string(name); }

}  // namespace

void NetTableSyncModule::Init() {
    ClientMsgHandler::Init();
    RegisterHandler(Msg::TABLE_SYNC, [this](const JsonValue& dic) { OnSyncTablesCallBack(dic); });
    dicMD5_ = BuildMD5Map();
}

void NetTableSyncModule::InitAfterConnected() { RequestSyncTables(dicMD5_); }

void NetTableSyncModule::RequestSyncTables(const std::map<std::string, std::string>& md5Dic) {
    Send(Msg::TABLE_SYNC, md5Dic);
}

std::map<std::string, std::string> NetTableSyncModule::BuildMD5Map() {
    std::map<std::string, std::string> md5s;
    const auto listText = TableReader::LoadTxtFile("TableList");
    if (!listText) return md5s;  // logged by the loader
    const auto list = nlohmann::json::parse(*listText, nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) {
        DLoger::LError("表清单TableList不是JSON数组，不同步任何表");
        return md5s;
    }
    for (const auto& entry : list) {
        if (!entry.is_string()) {
            DLoger::LError("表清单TableList中有不是文本的表名：" + entry.dump());
            continue;
        }
        const std::string name = entry.get<std::string>();
        const std::string md5Key = Key(TABLE_MD5, name);
        if (LocalDBCtrl::HasKey(Key(TABLE, name))) {
            md5s[name] = LocalDBCtrl::GetString(md5Key);
            continue;
        }
        const auto shipped = TableReader::LoadTxtFile(name);
        if (!shipped) continue;  // logged by the loader; never claim a checksum for it
        const std::string md5 = STool::GetMD5(*shipped);
        LocalDBCtrl::SetString(md5Key, md5);
        md5s[name] = md5;
    }
    return md5s;
}

bool NetTableSyncModule::ReceiveTable(const std::string& name, const std::string& text) {
    // A known table is reloaded first so that a text it refuses is never
    // kept; one the loader does not know must at least be JSON.
    if (TableReader::IsTableName(name)) {
        if (!Tables::In(entity().world()).ReloadTable(name, text)) return false;
    } else {
        engine::JsonFault fault;
        if (!engine::ParseOutsideJson<JsonValue>(text, &fault)) {
            DLoger::LError("表同步回复中的表" + name + "不是合法的JSON文本：" + fault.Describe() + "，不保存");
            return false;
        }
    }
    LocalDBCtrl::SetString(Key(TABLE_MD5, name), STool::GetMD5(text));
    LocalDBCtrl::SetString(Key(TABLE, name), text);
    return true;
}

void NetTableSyncModule::OnSyncTablesCallBack(const JsonValue& dic) {
    if (!dic.is_object()) {
        DLoger::LError("表同步回复不是JSON对象，忽略");
        return;
    }
    for (const auto& [name, text] : dic.items()) {
        if (!text.is_string()) {
            DLoger::LError("表同步回复中表" + name + "的内容不是文本，忽略");
            continue;
        }
        const std::string& body = text.get_ref<const std::string&>();
        if (!ReceiveTable(name, body)) continue;
        // The next connection of this run then offers what the device now
        // holds, so the server does not send the same table again. A name
        // outside the list stays out of the map.
        if (const auto it = dicMD5_.find(name); it != dicMD5_.end()) it->second = STool::GetMD5(body);
    }
}

void RegisterNetTableSyncModuleTypes() {
    engine::ComponentRegistry::Register<NetTableSyncModule>("NetTableSyncModule");
}

}  // namespace game
