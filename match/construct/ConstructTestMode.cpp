/*
 * Puts the player's tank into a custom-map battle when a construct mode starts, then takes the
 * black image away. Each mode first asks whether the player-tank setter stands empty, and returns
 * without touching the image otherwise. The test mode chooses the spawn by the editor's map mode,
 * while the PVE mode goes straight to the mission spawn; the tank work itself lies in
 * ConstructTestTanks.
 */
#include "match/construct/ConstructTestMode.h"

#include "combat/construct/ConstructPath.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BlackImageController.h"
#include "match/construct/ConstructTestTanks.h"
#include "match/game/PlayerTankSetter.h"

namespace game {
namespace {

// A missing setter answers false too, so a mode does nothing at all until a setter exists.
bool SetterHoldsNoTank() {
    const PlayerTankSetter* setter = PlayerTankSetter::instance();
    return setter && setter->entity().children().empty();
}

}  // namespace

void ConstructTestMode::InitMode() {
    if (!SetterHoldsNoTank()) return;
    engine::World& world = entity().world();
    switch (ConstructPath::EditorGameMode(world)) {
        case ConstructGameMode::SinglePlay:
        case ConstructGameMode::PVE: ConstructTestTanks::CreateTank_PVEMode(world); break;
        case ConstructGameMode::PVP: ConstructTestTanks::CreateTank_PVPMode(world); break;
    }
    BlackImageController::ShowBlackImage(false, nullptr);
}

void ConstructPVEMode::InitMode() {
    if (!SetterHoldsNoTank()) return;
    ConstructTestTanks::CreateTank_PVEMode(entity().world());
    BlackImageController::ShowBlackImage(false, nullptr);
}

void RegisterConstructTestModeTypes() {
    BaseGamePlayMode::Fields(engine::ComponentRegistry::Register<ConstructTestMode>("ConstructTestMode"));
    BaseGamePlayMode::Fields(engine::ComponentRegistry::Register<ConstructPVEMode>("ConstructPVEMode"));
}

}  // namespace game
