/*
 * Lets combat code ask how high a world's construct map stands without knowing the editor: the
 * installed lambda looks the module up anew on each call and returns the root's y.
 */
#include "editor/construct/EditorHooks.h"

#include <optional>

#include "combat/hooks/CombatHooks.h"
#include "editor/construct/ConstructGameSceneModule.h"
#include "engine/core/World.h"

namespace game {

void RegisterEditorHooks() {
    CombatHooks::Registry().constructMapBase = [](const engine::World& world) -> std::optional<float> {
        const ConstructGameSceneModule* construct = ConstructGameSceneModule::Instance(world);
        // An empty result means there is no base to measure from, which a height of 0 could not
        // express.
        if (!construct || !construct->targetRoot) return std::nullopt;
        return construct->targetRoot->position().y;
    };
}

}  // namespace game
