/*
 * Loads the tables named in the shipped TableList and answers a client's checksum map with the
 * texts that differ. Load keeps each table's text, MD5 and parsed document together in tables_,
 * then passes the texts on to the tables of the server's world. OnSync and TableDoc only read
 * tables_, so Load has to run before them; InitComponent calls it, and Init registers the handler.
 * TableDoc returns pointers into tables_, which another Load would leave dangling.
 */
#include "account/local/LocalTableService.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "account/local/LocalAccountServer.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

// The operator's copy in the data folder, when there is one of a sane size.
std::optional<std::string> ReadOverride(const std::string& name) {
    const auto path = std::filesystem::path(engine::Application::persistentDataPath()) / "tables" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before the file is read, so an oversized copy never reaches memory. The
    // caller then falls back to the shipped text.
    if (ec || size > LocalTableService::MAX_TABLE_BYTES) {
        DLoger::LError("服务器的表" + name + "副本过大或无法读取，使用随包的表");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reading through buffer iterators does not set the stream's own end or fail bits, so this
    // catches a file that could not be opened.
    if (!in.good() && !in.eof()) return std::nullopt;
    return text;
}
}  // namespace

void LocalTableService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    Load();
}

void LocalTableService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler(Msg::TABLE_SYNC, [this](BaseConn& c, const JsonValue& j) { OnSync(c, j); });
}

void LocalTableService::Load() {
    // Cleared first: if the list is unusable, no table is held, TableDoc gives null and a sync is
    // answered with an empty object.
    tables_.clear();
    const auto listText = TableReader::LoadTxtFile("TableList");
    const auto list = listText ? engine::ParseOutsideJson<JsonValue>(*listText) : std::nullopt;
    if (!list || !list->is_array()) {
        DLoger::LError("服务器没有可用的表清单TableList，不提供表同步");
        return;
    }
    for (const auto& entry : *list) {
        if (!entry.is_string()) continue;
        const std::string name = entry.get<std::string>();
        std::optional<std::string> text = ReadOverride(name);
        const bool own = text.has_value();
        if (!text) text = TableReader::LoadTxtFile(name);
        if (!text || text->size() > MAX_TABLE_BYTES) continue;
        engine::JsonFault fault;
        auto doc = engine::ParseOutsideJson<JsonValue>(*text, &fault);
        // A data folder copy that fails here is not replaced by the shipped text; the table is
        // left out altogether.
        if (!doc || !doc->is_object()) {
            DLoger::LError("服务器的表" + name + "不是合法的JSON对象（" + fault.Describe() + "），不提供");
            continue;
        }
        if (own)
            if (const auto& log = DLogModule()) log->L("服务器使用数据目录中的表：" + name);
        // The text is moved into the entry first, so the checksum below is taken from the stored
        // text.
        tables_.push_back({name, std::move(*text), "", std::move(*doc)});
        tables_.back().md5 = STool::GetMD5(tables_.back().text);
    }
    // The server's own services read its copies as tables of its world, never
    // what a device in the same process stored or was sent.
    game::Tables& worldTables = game::Tables::In(entity().world());
    for (const Table& t : tables_)
        if (TableReader::IsTableName(t.name)) worldTables.ReloadTable(t.name, t.text);
}

const JsonValue* LocalTableService::TableDoc(std::string_view name) const {
    for (const Table& t : tables_)
        if (t.name == name) return &t.doc;
    return nullptr;
}

void LocalTableService::OnSync(BaseConn& conn, const JsonValue& md5s) {
    auto refuse = [](const char* why) { DLoger::LError(std::string("表同步请求已拒绝：") + why); };
    if (!md5s.is_object()) return refuse("不是JSON对象");
    if (md5s.size() > MAX_CLIENT_ENTRIES) return refuse("条目过多");
    // Checking every value here is what lets the loop below take string references without a type
    // test.
    for (const auto& [name, md5] : md5s.items())
        if (!md5.is_string()) return refuse("校验值不是文本");

    // Only tables the client named: one it does not sync would come again
    // at every connection.
    JsonValue reply = JsonValue::object();
    size_t bytes = 0;
    for (const Table& t : tables_) {
        const auto it = md5s.find(t.name);
        if (it == md5s.end() || it->get_ref<const std::string&>() == t.md5) continue;
        // Three tables of exactly 256 KiB fill the 768 KiB budget and a fourth waits. The loop
        // goes on, since a smaller table further down may still fit.
        if (bytes + t.text.size() > REPLY_BUDGET) {
            if (const auto& log = DLogModule()) log->L("表同步回复已满，表" + t.name + "留待下次连接");
            continue;
        }
        bytes += t.text.size();
        reply[t.name] = t.text;
    }
    // The texts travel escaped twice (in the map, the map in the argument):
    // what still does not fit in one frame waits for the next connection.
    while (!reply.empty() && BaseConn::BuildArgText(reply).size() > MAX_REPLY_FRAME_TEXT) {
        if (const auto& log = DLogModule()) log->L("表同步回复过长，表" + reply.items().begin().key() + "留待下次连接");
        reply.erase(reply.begin());
    }
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::TABLE_SYNC, reply);
    else conn.Send(Msg::TABLE_SYNC, reply);
}

void RegisterLocalTableServiceTypes() { engine::ComponentRegistry::Register<LocalTableService>("LocalTableService"); }

}  // namespace game
