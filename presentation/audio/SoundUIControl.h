#pragma once
// The sound settings widget: the music and sound toggles and the master
// volume slider, kept in step with the switches wherever they are changed.
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SoundUIControl : public TEngineBehaviour {
public:
    engine::Handle<engine::Toggle> toggle;       // music
    engine::Handle<engine::Toggle> soundToggle;  // sound
    engine::Handle<engine::Slider> soundSlider;  // master volume

    void OnToggleChanged();
    void OnSoundToggleChanged();
    void OnSoundSliderChange();

    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription musicSwitched_, soundSwitched_, volumeChanged_;
    engine::Subscription toggleChanged_, soundToggleChanged_, sliderChanged_;
};

}  // namespace game
