/*
 * Shows scene loading progress each frame as a percentage text and a bar sized from its
 * background; unset parts are skipped.
 */
#include "framework/core/SceneLoadPercentText.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseSceneController.h"

namespace game {
// Clears the previous load's figure before the first Update().
void SceneLoadPercentText::OnEnable() { Show(0.0f); }

void SceneLoadPercentText::Update() { Show(BaseSceneController::LoadProgress()); }

void SceneLoadPercentText::Show(float p) {
    // The cast truncates: 0.756 shows "75%".
    if (percent) percent->SetText(std::to_string(static_cast<int>(p * 100)) + "%");
    if (bg && fg) {
        const engine::Rect back = bg->rect();
        fg->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, back.height);
        // A 400-wide background at 0.25 gives a 100-wide bar.
        fg->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, back.width * p);
    }
}

void RegisterSceneLoadPercentTextTypes() {
    engine::ComponentRegistry::Register<SceneLoadPercentText>("SceneLoadPercentText")
        .Field("percent", &SceneLoadPercentText::percent)
        .Field("bg", &SceneLoadPercentText::bg)
        .Field("fg", &SceneLoadPercentText::fg);
}

}  // namespace game
