/*
 * Hands the registered logLevel field to the static logger once the base class has initialised, so
 * scene data decides the level.
 */
#include "framework/core/DlogLevelSetter.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {}

void DlogLevelSetter::InitComponent() {
    TBehaviour::InitComponent();
    DLoger::SetCurrentLevel(logLevel);
}

void RegisterDlogLevelSetterTypes() {
    engine::ComponentRegistry::Register<DlogLevelSetter>("DlogLevelSetter")
        .Field("logLevel", &DlogLevelSetter::logLevel);
}

}  // namespace game
