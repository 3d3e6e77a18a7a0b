#pragma once
// The content of a login reply as the player store reads it, for the lobby
// fixtures that log a player in: the player record (a fixed id, password
// and time zone under the given fields), one group's records by id, each
// given its id field, and every other group empty.
#include <string>

#include "data/store/PlayerData.h"

namespace game::test {

inline PlayerData::JsonValue LoginDocument(const PlayerData::JsonValue& fields, const std::string& groupName,
                                           const std::string& idField, const PlayerData::JsonValue& items) {
    using JsonValue = PlayerData::JsonValue;
    JsonValue record = {{"id", 1}, {"ppw", "p"}, {"time_zone", 0}};
    for (const auto& [k, v] : fields.items()) record[k] = v;
    JsonValue group = JsonValue::object();
    for (const auto& [id, item] : items.items()) {
        group[id] = item;
        group[id][idField] = std::stoi(id);
    }
    JsonValue content = JsonValue::object();
    content["player"] = record.dump();
    for (const char* g : {"tank", "shell", "friend", "task", "task_record"})
        content[g] = g == groupName ? group.dump() : "{}";
    return content;
}

}  // namespace game::test
