/*
 * Reads a map record from JSON text, checks it, answers questions about it and writes it back.
 * Read parses the text and passes it to ReadRecord, which fills the record and the decoded cell
 * lists side by side and throws ConstructFormatError at the first fault; Read turns that into an
 * error text and no record. The queries then look types up in data by their text id. CheckIfReady
 * judges whether a map can be played in its mode, a separate question from whether its record is
 * well formed.
 */
#include "combat/construct/ConstructMapData.h"

#include <algorithm>
#include <limits>

#include "combat/construct/ConstructConstants.h"
#include "combat/construct/ConstructTool.h"
#include "engine/app/OutsideJson.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The six ids from TEAM_A1_ID (11) upwards, as text because data is keyed by text.
constexpr std::string_view kTeamStartPosIds[] = {"11", "12", "13", "14", "15", "16"};

// Reads an optional integer member; a missing or null one is 0.
int IntMember(const Json& object, const char* key, const std::string& where) {
    // The where prefix makes an error name the full path, such as "map record: boundXY.x is not an
    // integer". A number with a fraction part, even 3.0, is refused and not rounded.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return 0;
    if (!it->is_number_integer()) throw ConstructFormatError(where + key + " is not an integer");
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as a signed 64-bit
    // number would become -1 and pass the range test below.
    if (it->is_number_unsigned()) {
        if (it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            throw ConstructFormatError(where + key + " is out of range");
        return static_cast<int>(it->get<uint64_t>());
    }
    const int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ConstructFormatError(where + key + " is out of range");
    return static_cast<int>(v);
}

// An optional object member; null when missing.
const Json* ObjectMember(const Json& object, const char* key, const std::string& where) {
    // A JSON null counts as missing, as in IntMember; any other value that is no object is
    // refused.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    if (!it->is_object()) throw ConstructFormatError(where + key + " is not an object");
    return &*it;
}

std::string Cell(const XYZPos& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// A type id as an error may name it: the record may come from a peer, so only
// an id of the shape the builder makes (a few letters, digits and '_') is
// quoted; anything else is described, never copied into a log.
std::string TypeName(const std::string& typeID) {
    // The id "59" gives ["59"], so a message reads data["59"]; an empty id, one of 17 characters
    // or one with a space gets the fixed wording.
    const bool plain =
        !typeID.empty() && typeID.size() <= 16 && std::all_of(typeID.begin(), typeID.end(), [](unsigned char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        });
    return plain ? "[\"" + typeID + "\"]" : "[a type id of another shape]";
}

// Adds to r.data and cells in step, so cells[i] holds the decoded objects of r.data[i]. On a throw
// both may be partly filled, and the caller has to discard them.
void ReadRecord(const Json& doc, ConstructMapData& r, std::vector<std::vector<int>>& cells) {
    if (!doc.is_object()) throw ConstructFormatError("map record: not a JSON object");
    const std::string where = "map record: ";
    r.mapVersion = IntMember(doc, "mapVersion", where);
    r.id = IntMember(doc, "id", where);
    if (const auto it = doc.find("nickname"); it != doc.end() && !it->is_null()) {
        if (!it->is_string()) throw ConstructFormatError(where + "nickname is not a text");
        r.nickname = it->get<std::string>();
    }
    // Any integer is accepted as a mode; CheckIfReady answers MSG_UNKNOWN_MODE for one it does not
    // know.
    r.mode = static_cast<ConstructGameMode>(IntMember(doc, "mode", where));
    r.modeExtraInfo = IntMember(doc, "modeExtraInfo", where);

    // If boundXY is missing, the record keeps its initial bound, which must pass the same check.
    // If it is present but lacks x or z, that side becomes 0 and the record is refused.
    if (const Json* bound = ObjectMember(doc, "boundXY", where)) {
        r.boundXY.x = IntMember(*bound, "x", where + "boundXY.");
        r.boundXY.z = IntMember(*bound, "z", where + "boundXY.");
    }
    // A bound of 0 would divide by zero in the index formula.
    if (r.boundXY.x < 1 || r.boundXY.x > ConstructConstants::MAX_X_COUNT || r.boundXY.z < 1 ||
        r.boundXY.z > ConstructConstants::MAX_Z_COUNT)
        throw ConstructFormatError(where + "boundXY (" + std::to_string(r.boundXY.x) + ", " +
                                   std::to_string(r.boundXY.z) + ") lies outside 1..24 x 1..24");

    if (const Json* entrance = ObjectMember(doc, "entrancePos", where)) {
        r.entrancePos.x = IntMember(*entrance, "x", where + "entrancePos.");
        r.entrancePos.y = IntMember(*entrance, "y", where + "entrancePos.");
        r.entrancePos.z = IntMember(*entrance, "z", where + "entrancePos.");
    }
    const XYZPos& e = r.entrancePos;
    if (e.x < 0 || e.x >= ConstructConstants::MAX_X_COUNT || e.y < 0 || e.y >= ConstructConstants::MAX_Y_COUNT ||
        e.z < 0 || e.z >= ConstructConstants::MAX_Z_COUNT)
        throw ConstructFormatError(where + "entrancePos " + Cell(e) + " lies outside the grid");

    // The number of cells inside the record's own bound on all 16 levels: a bound of 10 x 12 gives
    // 1,920. The bound was checked above, so the product is at most 9,216 and cannot overflow.
    const int cellCount = r.boundXY.x * r.boundXY.z * ConstructConstants::MAX_Y_COUNT;
    size_t objects = 0;
    if (const Json* data = ObjectMember(doc, "data", where)) {
        for (const auto& [typeID, list] : data->items()) {
            if (!list.is_string()) throw ConstructFormatError(where + "data" + TypeName(typeID) + " is not a text");
            std::vector<int> decoded;
            try {
                // The decoder gets the cell count as its limit. Its own error does not know which
                // type it was reading, so it is caught and thrown again with the type in front.
                decoded = ConstructTool::String_To_ObjList(list.get_ref<const std::string&>(), cellCount);
            } catch (const ConstructFormatError& error) {
                throw ConstructFormatError(where + "data" + TypeName(typeID) + ": " + error.what());
            }
            // The sum runs over all types and is tested after each one, so many lists that are
            // each short enough still cannot exceed the grid together. With 1,920 cells, lists of
            // 1,000 and 921 objects fail at the second.
            objects += decoded.size();
            if (objects > static_cast<size_t>(cellCount))
                throw ConstructFormatError(where + "data lists more objects than the grid's " +
                                           std::to_string(cellCount) + " cells");
            // The encoded text is kept beside the decoded cells, and ToJson writes that text back
            // unchanged.
            r.data.emplace_back(typeID, list.get<std::string>());
            cells.push_back(std::move(decoded));
        }
    }

    if (const Json* config = ObjectMember(doc, "data_config", where)) {
        for (const auto& [typeID, strings] : config->items()) {
            if (!strings.is_array())
                throw ConstructFormatError(where + "data_config" + TypeName(typeID) + " is not a list");
            std::vector<std::string> texts;
            texts.reserve(strings.size());
            for (const Json& s : strings) {
                if (!s.is_string())
                    throw ConstructFormatError(where + "data_config" + TypeName(typeID) +
                                               " holds a value that is not a text");
                texts.push_back(s.get<std::string>());
            }
            r.data_config.emplace_back(typeID, std::move(texts));
        }
    }
    // Every object of a type that keeps data takes one string; more are ignored.
    for (size_t i = 0; i < r.data.size(); ++i) {
        // A type without an entry in data_config passes, since it keeps no data. With an entry, 3
        // objects and 2 strings are refused, while 4 strings are accepted. This runs after both
        // members are read because it compares them.
        const std::vector<std::string>* strings = r.DataConfig(r.data[i].first);
        if (strings && strings->size() < cells[i].size())
            throw ConstructFormatError(where + "data_config" + TypeName(r.data[i].first) + " has " +
                                       std::to_string(strings->size()) + " strings for " +
                                       std::to_string(cells[i].size()) + " objects");
    }
}

}  // namespace

// A linear search that keeps the record's order of types. The pointer leads into this record, so
// it is valid only until data changes or the record is destroyed; null means the type is not
// there.
const std::string* ConstructMapData::Data(std::string_view typeID) const {
    for (const auto& [type, list] : data)
        if (type == typeID) return &list;
    return nullptr;
}

const std::vector<std::string>* ConstructMapData::DataConfig(std::string_view typeID) const {
    for (const auto& [type, strings] : data_config)
        if (type == typeID) return &strings;
    return nullptr;
}

// True only when all six ids are present; five of them count as no team start.
bool ConstructMapData::HasTeamStartPos() const {
    for (const std::string_view id : kTeamStartPosIds)
        if (!HasType(id)) return false;
    return true;
}

// The text is empty when the map is ready, otherwise it names the first thing found lacking.
// Entrance and exit matter only in SinglePlay and PVE, and modeExtraInfo only in PVP.
std::pair<bool, std::string> ConstructMapData::CheckIfReady() const {
    switch (mode) {
        case ConstructGameMode::SinglePlay:
        case ConstructGameMode::PVE:
            if (HasType(ConstructConstants::ENTRANCE_ID) && HasType(ConstructConstants::EXIT_ID)) return {true, ""};
            return {false, std::string(MSG_NO_ENTRANCE_OR_EXIT)};
        case ConstructGameMode::PVP:
            switch (modeExtraInfo) {
                case 2:
                    // Asked before the start positions, so a map that lacks both reports the
                    // occupied object.
                    if (!HasType(ConstructConstants::OCCUPIED_MODE_ID))
                        return {false, std::string(MSG_NO_OCCUPIED_OBJECT)};
                    if (!HasTeamStartPos()) return {false, std::string(MSG_NO_TEAM_START_POS)};
                    return {true, ""};
                case 1:
                    if (!HasTeamStartPos()) return {false, std::string(MSG_NO_TEAM_START_POS)};
                    return {true, ""};
                case 0:
                    if (HasTeamStartPos()) return {false, std::string(MSG_FREE_FIGHT_HAS_TEAM_START_POS)};
                    return {true, ""};
                default: return {false, std::string(MSG_UNKNOWN_MODE)};
            }
    }
    // Reached when mode holds a number that no case covers, which a record that was read can do.
    return {false, std::string(MSG_UNKNOWN_MODE)};
}

// The occupied object is asked first, so a map with both "17" and "11" gives 2. For 1, the single
// id "11" is enough here, while CheckIfReady then demands all six positions.
int ConstructMapData::JudgeModeExtraInfo() const {
    if (mode != ConstructGameMode::PVP) return 0;
    if (HasType(ConstructConstants::OCCUPIED_MODE_ID)) return 2;
    if (HasType(std::to_string(ConstructConstants::TEAM_A1_ID))) return 1;
    return 0;
}

// The ordered JSON type keeps members in the order they are set, so the same record gives the same
// text. Empty data and data_config are written as empty objects, not left out.
std::string ConstructMapData::ToJson() const {
    Json j = Json::object();
    j["mapVersion"] = mapVersion;
    j["id"] = id;
    j["nickname"] = nickname;
    j["mode"] = static_cast<int>(mode);
    j["modeExtraInfo"] = modeExtraInfo;
    j["boundXY"] = boundXY;
    j["entrancePos"] = entrancePos;
    Json d = Json::object();
    for (const auto& [type, list] : data) d[type] = list;
    j["data"] = std::move(d);
    Json config = Json::object();
    for (const auto& [type, strings] : data_config) config[type] = strings;
    j["data_config"] = std::move(config);
    // A nickname from the player record may hold bytes that are no UTF-8;
    // they are replaced instead of failing the write.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Text that is no JSON and JSON that is no valid record end the same way: error is set and record
// stays empty. Callers should test record before they use cells.
ConstructMapReadResult ConstructMapData::Read(std::string_view json) {
    ConstructMapReadResult result;
    engine::JsonFault fault;
    const std::optional<Json> doc = engine::ParseOutsideJson<Json>(json, &fault);
    if (!doc) {
        result.error = "map record: " + fault.Describe();
        return result;
    }
    ConstructMapData record;
    try {
        ReadRecord(*doc, record, result.cells);
    } catch (const ConstructFormatError& error) {
        result.error = error.what();
        // Types decoded before the failing one have already left their lists here. The partly
        // filled record needs no such step, as it is local and reaches the result only on success.
        result.cells.clear();
        return result;
    }
    result.record = std::move(record);
    return result;
}

}  // namespace game
