#pragma once
// A toggle that is only a check mark: its state is the mark's enabled flag,
// and a click raises onClick without changing it (the listener decides).
#include "engine/core/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SimpleToggle : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    engine::Handle<engine::Image> checkMark;
    engine::Event<> onClick;

    bool isOn() const { return checkMark && checkMark->enabled(); }
    void SetIsOn(bool on) {
        if (checkMark) checkMark->SetEnabled(on);
    }
    void OnPointerClick(engine::PointerEventData&) override { onClick.Invoke(); }
};

// Frame rate and frame time of the real clock, each frame.
class SimpleFPSText : public TEngineBehaviour {
public:
    engine::Handle<engine::Text> fpsText;
    void Update() override;
};

}  // namespace game
