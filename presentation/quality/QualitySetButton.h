#pragma once
// One toggle of the quality settings: on when its level is in force, and a
// click that turns it on applies its level.
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "framework/core/QualityController.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class QualitySetButton : public TEngineBehaviour {
public:
    QualityType qualityType = QualityType::HighQuality;
    engine::Handle<engine::Toggle> toggle;

    void OnClick();
    void Awake() override;

private:
    engine::Subscription changed_;
};

}  // namespace game
