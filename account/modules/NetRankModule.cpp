/*
 * Keeps the world's rank lists current through one message id used in both directions. The request
 * built from the held lists goes out after login, and the reply maps rank types, written as text
 * keys, to arrays of rows. Each readable array replaces the held list before the update event is
 * raised for its type. Unreadable types and rows are logged and passed over, so one bad entry does
 * not cost the rest of the reply. Lists and event are reached through the world, not through
 * module members.
 */
#include "account/modules/NetRankModule.h"

#include <charconv>
#include <utility>

#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

engine::Handle<NetRankModule>& NetRankModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetRankModule>>::In(world);
}

// An absent key, a non-integer such as 3.0 and a value int32 cannot hold, such as 3000000000, all
// give nullopt.
std::optional<int32_t> RankIntOf(const JsonValue& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (!std::in_range<int32_t>(v)) return std::nullopt;
    return static_cast<int32_t>(v);
}

// The whole key must be a number: "12" gives 12, while "12a" is refused because parsing stops
// before its end, and an empty key fails outright.
std::optional<int32_t> RankTypeOf(const std::string& key) {
    int32_t v = 0;
    const auto r = std::from_chars(key.data(), key.data() + key.size(), v);
    if (r.ec != std::errc() || r.ptr != key.data() + key.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<DBDataRank> NetRankModule::ReadRow(const JsonValue& doc) {
    if (!doc.is_object()) return std::nullopt;
    const auto id = RankIntOf(doc, "id");
    const auto score = RankIntOf(doc, "score");
    const auto nickname = doc.find("nickname");
    if (!id || !score || nickname == doc.end() || !nickname->is_string()) return std::nullopt;
    DBDataRank row;
    // An optional field of the wrong type falls back to 0 just like an absent one; it does not
    // reject the row.
    row.rankid = RankIntOf(doc, "rankid").value_or(0);
    row.id = *id;
    row.nickname = nickname->get<std::string>();
    row.score = *score;
    row.updateAction = static_cast<RankUpdateAction>(RankIntOf(doc, "updateAction").value_or(0));
    return row;
}

NetRankModule* NetRankModule::Singleton(engine::World& world) { return NetRankModuleHandle(world).get(); }
std::map<int32_t, std::vector<DBDataRank>>& NetRankModule::dicRanks(engine::World& world) {
    return engine::WorldLocal<std::map<int32_t, std::vector<DBDataRank>>, struct RanksTag>::In(world);
}
engine::Event<RankType>& NetRankModule::onRankUpdate(engine::World& world) {
    return engine::WorldLocal<engine::Event<RankType>, struct RankUpdateTag>::In(world);
}

void NetRankModule::Init() {
    ClientMsgHandler::Init();
    NetRankModuleHandle(entity().world()) = this;
    RegisterHandler(Msg::RANKING_UPDATE, [this](const JsonValue& dic) { OnReceiveUpdateRank(dic); });
    if (const auto& log = DLogModule()) log->L("排行榜模块启动");
}

void NetRankModule::InitAfterLogin() { RequestUpdateAllRank(); }

std::map<int32_t, std::string> NetRankModule::BuildRequest(engine::World& world) {
    std::map<int32_t, std::string> request;
    for (const auto& [type, list] : dicRanks(world)) request[type] = DBDataRank::GetListHash(list);
    // try_emplace leaves checksums already entered above untouched. With only Honor held, Honor
    // keeps its checksum and Tank and Shell go out as empty text.
    for (RankType t : rankTypes) request.try_emplace(static_cast<int32_t>(t), std::string());
    return request;
}

void NetRankModule::RequestUpdateAllRank() { Send(Msg::RANKING_UPDATE, BuildRequest(entity().world())); }

void NetRankModule::OnReceiveUpdateRank(const JsonValue& dic) {
    if (!dic.is_object()) {
        DLoger::LError("排行榜回复不是JSON对象，忽略");
        return;
    }
    for (const auto& [key, list] : dic.items()) {
        const auto type = RankTypeOf(key);
        if (!type || !list.is_array()) {
            DLoger::LError("排行榜回复中有无法读取的排行榜，已跳过");
            continue;
        }
        std::vector<DBDataRank> rows;
        for (const JsonValue& e : list) {
            // The cap counts accepted rows, so unreadable ones do not use up places.
            if (rows.size() >= MAX_ROWS) break;
            if (auto row = ReadRow(e)) rows.push_back(std::move(*row));
            else DLoger::LError("排行榜" + key + "中有无法读取的行，已跳过");
        }
        // The log text is built while rows still holds the list; the move below takes its
        // contents.
        std::string text = "排行榜更新：" + std::to_string(*type) + "\r\n";
        for (const DBDataRank& r : rows)
            text += std::to_string(r.id) + " " + r.nickname + " " + std::to_string(r.score) + "\r\n";
        // Stored before the event, so a subscriber that reads dicRanks sees the new list. An empty
        // array empties the held list.
        dicRanks(entity().world())[*type] = std::move(rows);
        onRankUpdate(entity().world()).Invoke(static_cast<RankType>(*type));
        if (const auto& log = DLog()) log->L(text);
    }
}

void RegisterNetRankModuleTypes() { engine::ComponentRegistry::Register<NetRankModule>("NetRankModule"); }

}  // namespace game
