#include "data/DataTypes.h"

#include "data/store/PlayerFactsHooks.h"
#include "engine/scene/LayerRegistry.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_DATA_REGISTERING_FILES(X) X(DBDataNode)

#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_DATA_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterDataTypes() {
    if (!engine::LayerRegistry::Enter("data", {"engine", "framework"})) return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_DATA_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
    // the hooks of the layers below
    RegisterPlayerFactsHooks();
}

}  // namespace game
