#pragma once
// Press feedback on a button: shrinks to 0.9 while held and springs back on
// release; a quick tap shrinks fully before springing back. Its group is
// outside every view's, so no view controller collects it.
#include <cstdint>

#include "engine/ui/EventData.h"
#include "framework/ui/TScale.h"

namespace game {

class UIPressScaler : public TScale, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr uint16_t g = 10000;
    bool pressed = false;

    uint16_t Group() const override { return g; }
    // Only stops: the component stays enabled and raises no finish.
    void AfterTweenFinish(bool forward) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void Awake() override;
};

}  // namespace game
