#pragma once
// The map record of a custom ("construct") map: one JSON document
// that the editor writes and keeps, the map builder reads into the editor
// and into battles, and a host sends to its clients. Its keys, in the order
// they are written: mapVersion, id, nickname, mode, modeExtraInfo, boundXY,
// entrancePos, data, data_config.
//
// Records are outside input. Read() accepts a record only whole: a missing
// key reads as 0 or none, but a key of the wrong type, a bound outside
// 1..24 x 1..24, an entrance outside the grid, a position list that does
// not decode with the record's bound or more objects than the
// grid has cells refuse it with one error. So an accepted record never
// lists an index outside its grid.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "combat/construct/XYZPos.h"

namespace game {

enum class ConstructGameMode : int {
    SinglePlay = 0,
    PVE = 1,
    PVP = 2,
};

struct ConstructMapReadResult;

struct ConstructMapData {
    int mapVersion = 0;
    int id = 0;
    std::string nickname;
    ConstructGameMode mode = ConstructGameMode::SinglePlay;
    int modeExtraInfo = 0;  // PVP kind: 2 capture, 1 teams, 0 free for all
    XZPos boundXY;
    XYZPos entrancePos;
    // type id -> position list, in the order the map root first received the types
    std::vector<std::pair<std::string, std::string>> data;
    // type id -> one string per object, in the order of its position list
    std::vector<std::pair<std::string, std::vector<std::string>>> data_config;

    // look-ups by type id; none when absent
    const std::string* Data(std::string_view typeID) const;
    const std::vector<std::string>* DataConfig(std::string_view typeID) const;
    bool HasType(std::string_view typeID) const { return Data(typeID) != nullptr; }

    // data holds every team start point, "11" to "16".
    bool HasTeamStartPos() const;
    // (ready, message); the message is empty when ready. Never fails.
    std::pair<bool, std::string> CheckIfReady() const;
    // modeExtraInfo as the writer gives it: for PVP 2 with a capture point
    // ("17"), else 1 with a start point "11", else 0; 0 for other modes.
    int JudgeModeExtraInfo() const;

    // The JSON text, keys in the order above.
    std::string ToJson() const;

    // Reads and checks a record (see above).
    static ConstructMapReadResult Read(std::string_view json);
};

struct ConstructMapReadResult {
    std::optional<ConstructMapData> record;
    std::string error;  // why the record was refused; empty when read
    // the decoded position lists, one per entry of data, in its order
    std::vector<std::vector<int>> cells;
};

// The readiness messages.
inline constexpr std::string_view MSG_NO_ENTRANCE_OR_EXIT = "地图尚未设置入口或出口，请先完善地图设置";
inline constexpr std::string_view MSG_NO_OCCUPIED_OBJECT = "当前地图没有占点物体";
inline constexpr std::string_view MSG_NO_TEAM_START_POS = "需要为地图设置两队起始点位置";
inline constexpr std::string_view MSG_FREE_FIGHT_HAS_TEAM_START_POS = "混战地图不能设置两队起始点位置";
inline constexpr std::string_view MSG_UNKNOWN_MODE = "模式尚未识别";

}  // namespace game
