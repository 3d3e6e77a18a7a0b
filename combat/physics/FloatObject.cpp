#include "combat/physics/FloatObject.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered =
    engine::ComponentRegistry::Register<FloatObject>("FloatObject").Field("waterY", &FloatObject::waterY);
}

void FloatObject::SetInWaterPercent(float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    const float old = inWaterPercent;
    inWaterPercent = p;
    engine::Entity& e = entity();
    if (old <= 0 && p > 0) e.SendMessage("OnGetInWater");
    if (old < totallyInWaterPercent && p >= totallyInWaterPercent) e.SendMessage("OnTotallyInWater");
    if (old >= totallyInWaterPercent && p < totallyInWaterPercent) e.SendMessage("OnFloatOutWater");
    if (old > 0 && p <= 0) e.SendMessage("OnGetOutWater");
}

}  // namespace game
