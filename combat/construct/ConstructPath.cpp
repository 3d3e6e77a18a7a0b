/*
 * Builds the version-dependent save key for each game mode and keeps one editor mode per world.
 */
#include "combat/construct/ConstructPath.h"

#include "engine/core/WorldLocal.h"
#include "framework/core/BaseAppController.h"

namespace game {
namespace {

std::string VersionKey(std::string_view prefix) {
    return std::string(prefix) + std::to_string(BaseAppController::CurrentIntVersion());
}

}  // namespace

std::string ConstructPath::SaveKey_SinglePlay() { return VersionKey("CONSTRUCT_LOCAL_SAVE_SINGLE_PLAY_"); }
std::string ConstructPath::SaveKey_PVE() { return VersionKey("CONSTRUCT_LOCAL_SAVE_PVE_"); }
std::string ConstructPath::SaveKey_PVP() { return VersionKey("CONSTRUCT_LOCAL_SAVE_PVP_"); }

std::string ConstructPath::SaveKeyByMode(ConstructGameMode mode) {
    switch (mode) {
        case ConstructGameMode::PVE: return SaveKey_PVE();
        case ConstructGameMode::PVP: return SaveKey_PVP();
        // Breaks to the shared return below, so a value outside the enum gets a key too.
        case ConstructGameMode::SinglePlay: break;
    }
    return SaveKey_SinglePlay();
}

// Returns a reference into the world's own storage, so assigning to the result changes the mode
// for later callers in that world. The local struct gives the slot a type of its own and its
// starting value.
ConstructGameMode& ConstructPath::EditorGameMode(engine::World& world) {
    struct Mode {
        ConstructGameMode value = ConstructGameMode::SinglePlay;
    };
    return engine::WorldLocal<Mode>::In(world).value;
}

}  // namespace game
