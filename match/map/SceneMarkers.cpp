/*
 * Registers three scene components under their type names; only CameraSetter exposes a field, so a
 * template can set its height.
 */
#include "match/map/SceneMarkers.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterSceneMarkersTypes() {
    engine::ComponentRegistry::Register<CameraSetter>("CameraSetter")
        .Field("cameraHeight", &CameraSetter::cameraHeight);
    engine::ComponentRegistry::Register<BotController>("BotController");
    engine::ComponentRegistry::Register<Ball>("Ball");
}

}  // namespace game
