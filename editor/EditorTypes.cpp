#include "editor/EditorTypes.h"

#include "engine/scene/LayerRegistry.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_EDITOR_REGISTERING_FILES(X) \
    X(ConstructDesignSceneModule) \
    X(ConstructRectButton) \
    X(ConstructObjUIButton) \
    X(ConstructUIController) \
    X(ConstructButtonBinding) \
    X(Follow)

#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_EDITOR_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterEditorTypes() {
    if (!engine::LayerRegistry::Enter("editor", {"engine", "touch", "framework", "combat", "presentation"})) return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_EDITOR_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
}

}  // namespace game
