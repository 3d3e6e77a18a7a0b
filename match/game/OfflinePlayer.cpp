/*
 * Keeps a player's progress in one local JSON document and feeds it to the player-data store in
 * the shape of a login reply. Loading reads the document, splits it into the player's own fields
 * and the record groups, and hands both over. Recording a result edits the level text in the
 * document, saves it, and loads the whole document again, so that the store and the saved copy
 * agree.
 */
#include "match/game/OfflinePlayer.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "data/store/PlayerData.h"
#include "engine/app/OutsideJson.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 is replaced instead of making dump throw, so one bad name cannot stop a save.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The key uses the numeric enum value: a type with value 3 gives "e3_levels".
std::string StageKey(TankType t) { return "e" + std::to_string(static_cast<int>(t)) + "_levels"; }

bool IsStage(TankType t) { return t >= TankType::E1 && t <= TankType::E8; }

std::optional<Json> ReadDocument() {
    const std::string text = LocalDBCtrl::GetPlayerData(OfflinePlayer::kOfflineId, "", "");
    if (text.empty()) return std::nullopt;
    auto doc = engine::ParseOutsideJson<Json>(text);
    if (!doc || !doc->is_object()) return std::nullopt;
    return doc;
}

bool LoadDocument(const Json& doc) {
    Json player = doc;
    Json content = Json::object();
    for (std::string_view group : PlayerData::kGroupNames) {
        const std::string key(group);
        Json records = Json::object();
        // A group is taken out of the player part even if it is not an object; in that case, or if
        // it is absent, an empty object stands for it.
        if (auto it = player.find(key); it != player.end()) {
            if (it->is_object()) records = *it;
            player.erase(key);
        }
        content[key] = Dump(records);
    }
    Json login = Json::object();
    // The login object carries each part as JSON text, not as nested objects, which is why the
    // parts are dumped first.
    login["player"] = Dump(player);
    for (const auto& [k, v] : content.items()) login[k] = v;
    return PlayerData::Singleton().InitByJsonString(login);
}

}  // namespace

bool OfflinePlayer::Load() {
    const auto doc = ReadDocument();
    if (!doc) {
        DLoger::LError("No offline player document could be made");
        return false;
    }
    return LoadDocument(*doc);
}

std::string OfflinePlayer::ApplyResult(std::string levels, int index, char state) {
    // A negative index leaves the text as it was; this must come before the cast to size_t, which
    // would turn it into a huge position.
    if (index < 0) return levels;
    const auto at = static_cast<size_t>(index);
    // A level beyond the text extends it with locked levels: index 4 on three characters makes
    // five.
    if (at >= levels.size()) levels.resize(at + 1, static_cast<char>(LevelState::Locked));
    // States are compared as characters, so a higher one is better: '3' replaces '2', but
    // replaying with '2' leaves a '3' alone.
    if (levels[at] < state) levels[at] = state;
    if (at + 1 < levels.size() && levels[at + 1] == static_cast<char>(LevelState::Locked))
        levels[at + 1] = static_cast<char>(LevelState::Unlocked);
    return levels;
}

bool OfflinePlayer::RecordLevelResult(TankType tankType, int index, char state) {
    // Types outside E1 to E8 have no level text and are refused before the document is read.
    if (!IsStage(tankType)) return false;
    auto doc = ReadDocument();
    if (!doc) return false;
    const std::string key = StageKey(tankType);
    const auto text = [&](const std::string& k) {
        const auto it = doc->find(k);
        return it != doc->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string before = text(key);
    const std::string after = ApplyResult(before, index, state);
    (*doc)[key] = after;
    // The last level of a stage opens the next stage.
    if (static_cast<size_t>(index) + 1 == after.size()) {
        const auto next = static_cast<TankType>(static_cast<int>(tankType) + 1);
        if (IsStage(next)) {
            std::string nextLevels = text(StageKey(next));
            if (!nextLevels.empty() && nextLevels[0] == static_cast<char>(LevelState::Locked)) {
                nextLevels[0] = static_cast<char>(LevelState::Unlocked);
                (*doc)[StageKey(next)] = nextLevels;
            }
        }
    }
    LocalDBCtrl::SetPlayerData(kOfflineId, Dump(*doc));
    // The return value tells whether the store accepted the document; the save has been made by
    // then.
    return LoadDocument(*doc);
}

}  // namespace game
