/*
 * Binds three optional widgets to the music switch, the sound switch and the volume, in both
 * directions. A player's input goes from the widget through an On... handler to
 * BGMusicController's setter, whose event comes back to the widget. The way back sets the widget
 * without notifying, which closes the circle.
 */
#include "presentation/audio/SoundUIControl.h"

#include "engine/scene/ComponentRegistry.h"
#include "presentation/audio/BGMusicController.h"

namespace game {
void SoundUIControl::Start() {
    // The controls show the switches first and only then answer the player,
    // so showing them stores nothing.
    if (toggle) toggle->SetIsOnWithoutNotify(BGMusicController::BGMusicIsPlaying());
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(BGMusicController::SoundIsPlaying());
    if (soundSlider) soundSlider->SetValueWithoutNotify(BGMusicController::Volume());
    musicSwitched_ = BGMusicController::OnSwitchBGMusic().Subscribe([this](bool v) {
        if (toggle) toggle->SetIsOnWithoutNotify(v);
    });
    soundSwitched_ = BGMusicController::OnSwitchSound().Subscribe([this](bool v) {
        if (soundToggle) soundToggle->SetIsOnWithoutNotify(v);
    });
    // The notifying setter would call SetVolume again, which announces every set, and so never
    // settle.
    volumeChanged_ = BGMusicController::OnVolumeChange().Subscribe([this](float v) {
        if (soundSlider) soundSlider->SetValueWithoutNotify(v);
    });
    // An unassigned widget is skipped here and in each handler, so a panel may carry just some of
    // the three.
    if (toggle) toggleChanged_ = toggle->onValueChanged.Subscribe([this](bool) { OnToggleChanged(); });
    if (soundToggle)
        soundToggleChanged_ = soundToggle->onValueChanged.Subscribe([this](bool) { OnSoundToggleChanged(); });
    if (soundSlider) sliderChanged_ = soundSlider->onValueChanged.Subscribe([this](float) { OnSoundSliderChange(); });
}

void SoundUIControl::OnDestroy() {
    // All six callbacks capture this, and their events can outlive the widget, so both directions
    // end here.
    musicSwitched_.Reset();
    soundSwitched_.Reset();
    volumeChanged_.Reset();
    toggleChanged_.Reset();
    soundToggleChanged_.Reset();
    sliderChanged_.Reset();
}

void SoundUIControl::OnToggleChanged() {
    // The value is read from the toggle itself, so the method also works when called without the
    // event.
    if (toggle) BGMusicController::SetBGMusicIsPlaying(toggle->isOn());
}

void SoundUIControl::OnSoundToggleChanged() {
    if (soundToggle) BGMusicController::SetSoundIsPlaying(soundToggle->isOn());
}

void SoundUIControl::OnSoundSliderChange() {
    if (soundSlider) BGMusicController::SetVolume(soundSlider->value());
}

void RegisterSoundUIControlTypes() {
    engine::ComponentRegistry::Register<SoundUIControl>("SoundUIControl")
        .Field("toggle", &SoundUIControl::toggle)
        .Field("soundToggle", &SoundUIControl::soundToggle)
        .Field("soundSlider", &SoundUIControl::soundSlider);
}

}  // namespace game
