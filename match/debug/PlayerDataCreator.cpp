/*
 * Builds a sample player document as JSON and writes it to a text file from Start. The player
 * fields come from the field list macro, each filled by its type, and chosen fields are then
 * overwritten before the tank, shell and friend tables are added.
 */
#include "match/debug/PlayerDataCreator.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "data/store/PlayerDataClass.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The type arrives as the macro's stringized token, so it must match exactly; anything but these
// three gives an empty string.
Json SampleOf(std::string_view type) {
    if (type == "Int") return 0;
    if (type == "Bool") return false;
    if (type == "Date") return PlayerDataCreator::kSampleDate;
    return "";
}
}  // namespace

std::string PlayerDataCreator::SampleDocument() {
    Json player = Json::object();
#define GAME_SAMPLE_FIELD(type, name) player[#name] = SampleOf(#type);
    GAME_PLAYER_DATA_FIELDS(GAME_SAMPLE_FIELD)
#undef GAME_SAMPLE_FIELD
    player["id"] = 1000;
    // These assignments come after the macro's, which would otherwise put a listed field back to
    // its type's default.
    player["nickname"] = "Test Nick Name";
    player["time_zone"] = 8;
    player["e1_levels"] = "10000";
    for (const char* stage :
         {"e2_levels", "e3_levels", "e4_levels", "e5_levels", "e6_levels", "e7_levels", "e8_levels"})
        player[stage] = "00000";

    Json doc;
    doc["player"] = player;
    doc["tank"] = Json{{"1000", {{"tank_id", 1000}, {"tank_level", 1}}}};
    doc["shell"] = Json{{"2001", {{"shell_id", 2001}, {"shell_level", 1}}}};
    doc["friend"] = Json{{"1000", {{"friend_id", 1000}, {"nickname", "Test Nick Name"}}}};
    return doc.dump();
}

void PlayerDataCreator::Start() {
    if (!STool::WriteTextFile(kFileName, SampleDocument()))
        if (const auto& log = DLogError()) log->L(std::string("Could not write ") + kFileName);
}

void RegisterPlayerDataCreatorTypes() { engine::ComponentRegistry::Register<PlayerDataCreator>("PlayerDataCreator"); }

}  // namespace game
