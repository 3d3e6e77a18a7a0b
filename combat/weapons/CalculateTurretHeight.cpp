#include "combat/weapons/CalculateTurretHeight.h"

#include <sstream>

#include "engine/core/Debug.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

const auto kRegistered = engine::ComponentRegistry::Register<CalculateTurretHeight>("CalculateTurretHeight")
                             .Field("another", &CalculateTurretHeight::another);

}  // namespace

void CalculateTurretHeight::GetHeight() {
    if (!another) return;
    const float height = another->position().y - transform().position().y - 1.0f;
    std::ostringstream text;
    text << "高度:" << height;
    engine::Debug::Log(text.str());
}

}  // namespace game
