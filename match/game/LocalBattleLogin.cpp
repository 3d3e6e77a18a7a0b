#include "match/game/LocalBattleLogin.h"

#include "data/store/PlayerData.h"

namespace game {

bool LocalBattleLogin::SetUpPlayer(int32_t id, const std::string& nickname, const std::string& password) {
    PlayerData::JsonValue content;
    content["player"] = PlayerData::JsonValue{{"id", id}, {"nickname", nickname}, {"ppw", password}}.dump();
    // The other groups of a reply, empty: no tanks, shells or tasks beyond the defaults.
    for (const char* group : {"tank", "shell", "friend", "task", "task_record"})
        content[group] = PlayerData::JsonValue::object().dump();
    return PlayerData::Singleton().InitByJsonString(content);
}

}  // namespace game
