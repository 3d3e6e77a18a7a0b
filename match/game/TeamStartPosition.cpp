/*
 * Files the child transforms of a scene entity under one of two lists per world, chosen by the
 * entity's name when it wakes.
 */
#include "match/game/TeamStartPosition.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
using Poses = std::vector<engine::Handle<engine::Transform>>;
}  // namespace

Poses& TeamStartPosition::teamAPoses() { return engine::WorldLocal<Poses, struct TeamAPosesTag>::Current(); }
Poses& TeamStartPosition::teamBPoses() { return engine::WorldLocal<Poses, struct TeamBPosesTag>::Current(); }

void TeamStartPosition::Awake() {
    Poses poses;
    for (engine::Entity* child : entity().children()) poses.emplace_back(&child->transform());
    // A capital A anywhere in the name decides, so team B's entity must have none. The assignment
    // replaces the list: the last entity to wake for a team wins.
    if (entity().name().find('A') != std::string::npos) teamAPoses() = std::move(poses);
    else teamBPoses() = std::move(poses);
}

void RegisterTeamStartPositionTypes() { engine::ComponentRegistry::Register<TeamStartPosition>("TeamStartPosition"); }

}  // namespace game
