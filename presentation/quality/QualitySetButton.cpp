/*
 * Ties a toggle to one quality level: Awake shows whether that level is in force and subscribes,
 * and OnClick applies it.
 */
#include "presentation/quality/QualitySetButton.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
void QualitySetButton::Awake() {
    toggle = GetComponent<engine::Toggle>();
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(static_cast<int>(qualityType) == QualityController::currentLevel());
    changed_ = toggle->onValueChanged.Subscribe([this](bool) { OnClick(); });
}

void QualitySetButton::OnClick() {
    // The event also comes when the toggle goes off; applying then would bring back the level just
    // left.
    if (toggle && toggle->isOn()) QualityController::SetBaseSystemQuality(static_cast<int>(qualityType));
}

void RegisterQualitySetButtonTypes() {
    engine::ComponentRegistry::Register<QualitySetButton>("QualitySetButton")
        .Field("qualityType", &QualitySetButton::qualityType);
}

}  // namespace game
