#include "editor/EditorTypes.h"

#include "engine/scene/LayerRegistry.h"

namespace game {

void RegisterEditorTypes() {
    if (!engine::LayerRegistry::Enter("editor", {"engine"})) return;
}

}  // namespace game
