#pragma once
// Where custom maps are kept: the shipped default maps under the resource
// folder "ConstructMap/", the local keys the editor saves a map of each mode
// under (they carry the app's version, so a new version starts with no saved
// map), and the mode of the map being edited, which the editor's test scene
// reads to know which saved map and which tanks to play.
#include <string>
#include <string_view>

#include "combat/construct/ConstructMapData.h"

namespace engine {
class World;
}

namespace game {

struct ConstructPath {
    static constexpr std::string_view ROOT = "ConstructMap/";
    static constexpr std::string_view DEFAULT_CHAOS_FIGHT = "DefaultMap_ChaosFight";
    static constexpr std::string_view DEFAULT_TEAM_FIGHT = "DefaultMap_TeamFight";
    static constexpr std::string_view DEFAULT_OCCUPIED = "DefaultMap_Occupied";
    // The scene of the editor's test play (a battle scene, but no level).
    static constexpr std::string_view TEST_SCENE = "ConstructTestScene";

    // "CONSTRUCT_LOCAL_SAVE_SINGLE_PLAY_{0}", "..._PVE_{0}", "..._PVP_{0}"
    // with the app's version as an integer.
    static std::string SaveKey_SinglePlay();
    static std::string SaveKey_PVE();
    static std::string SaveKey_PVP();
    // The key of a mode; SinglePlay's for any other value.
    static std::string SaveKeyByMode(ConstructGameMode mode);

    // The mode of the map being edited in the world: SinglePlay unless set
    // before the editor opens. The editor and its test scene share it.
    static ConstructGameMode& EditorGameMode(engine::World& world);
};

}  // namespace game
