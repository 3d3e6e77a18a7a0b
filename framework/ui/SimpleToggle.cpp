/*
 * Writes the frame rate and frame time into a text each frame and registers both component types
 * with their scene fields.
 */
#include "framework/ui/SimpleToggle.h"

#include <sstream>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace game {
void SimpleFPSText::Update() {
    if (!fpsText) return;
    const float dt = engine::Time::unscaledDeltaTime();
    std::ostringstream out;
    // A delta of 0.0167 s reads "FPS:59.8802 16ms": the cast cuts the milliseconds.
    out << "FPS:" << (1.0f / dt) << ' ' << static_cast<int>(dt * 1000.0f) << "ms";
    fpsText->SetText(out.str());
}

void RegisterSimpleToggleTypes() {
    engine::ComponentRegistry::Register<SimpleToggle>("SimpleToggle").Field("checkMark", &SimpleToggle::checkMark);
    engine::ComponentRegistry::Register<SimpleFPSText>("SimpleFPSText").Field("fpsText", &SimpleFPSText::fpsText);
}

}  // namespace game
