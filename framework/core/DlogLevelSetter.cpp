#include "framework/core/DlogLevelSetter.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered =
    engine::ComponentRegistry::Register<DlogLevelSetter>("DlogLevelSetter").Field("logLevel", &DlogLevelSetter::logLevel);
}

void DlogLevelSetter::InitComponent() {
    TBehaviour::InitComponent();
    DLoger::SetCurrentLevel(logLevel);
}

}  // namespace game
