/*
 * Logs how far one transform stands above this one, less one metre, and registers the component
 * with that transform as a template field.
 */
#include "combat/weapons/CalculateTurretHeight.h"

#include <sstream>

#include "engine/core/Debug.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void CalculateTurretHeight::GetHeight() {
    if (!another) return;
    // Heights 3.5 and 2.0 give 0.5; less than a metre apart gives a negative number.
    const float height = another->position().y - transform().position().y - 1.0f;
    std::ostringstream text;
    text << "高度:" << height;
    engine::Debug::Log(text.str());
}

void RegisterCalculateTurretHeightTypes() {
    engine::ComponentRegistry::Register<CalculateTurretHeight>("CalculateTurretHeight")
        .Field("another", &CalculateTurretHeight::another);
}

}  // namespace game
