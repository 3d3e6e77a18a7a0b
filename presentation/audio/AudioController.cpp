/*
 * Turns interface events and static calls into one-shot sounds on a single source. The controller
 * that wakes stores itself as its world's instance and subscribes to the view and back buttons.
 * The static calls look that instance up and, like the button callbacks, end in PlayOwn, where
 * missing parts are caught.
 */
#include "presentation/audio/AudioController.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/BackButton.h"
#include "framework/ui/GoToViewButton.h"

namespace game {
namespace {

using Instance = engine::WorldLocal<engine::Handle<AudioController>, AudioController>;
}  // namespace

AudioController* AudioController::instance() {
    auto* h = Instance::CurrentOrNull();
    return h ? h->get() : nullptr;
}

void AudioController::Awake() {
    // A later controller in the same world replaces the earlier one here.
    Instance::In(entity().world()) = this;
    // The clip is read at the click, not at subscription, so a clip assigned later is the one
    // heard.
    goToViewClicked_ = GoToViewButton::onGoToViewButtonClick().Subscribe([this] { PlayOwn(uiClick.get()); });
    backClicked_ = BackButton::onBackButtonClick().Subscribe([this] { PlayOwn(uiBack.get()); });
}

void AudioController::OnDestroy() {
    // Both callbacks capture this, so they must end with the controller.
    goToViewClicked_.Reset();
    backClicked_.Reset();
}

// An unassigned source or a null clip gives silence, which lets the callers pass their clips
// unchecked.
void AudioController::PlayOwn(engine::AudioClip* clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

void AudioController::PlayClip(engine::AudioClip* clip) {
    if (AudioController* a = instance()) a->PlayOwn(clip);
}

void AudioController::PlayNormalButtonSound() {
    if (AudioController* a = instance()) a->PlayOwn(a->buttonClip.get());
}

void AudioController::PlayWinOrFailed(bool won) {
    if (AudioController* a = instance()) a->PlayOwn(won ? a->win.get() : a->failed.get());
}

void AudioController::PlayClickSound() {
    if (AudioController* a = instance()) a->PlayOwn(a->uiClick.get());
}

void RegisterAudioControllerTypes() {
    engine::ComponentRegistry::Register<AudioController>("AudioController")
        .Field("audioSource", &AudioController::audioSource)
        .Field("buttonClip", &AudioController::buttonClip)
        .Field("win", &AudioController::win)
        .Field("failed", &AudioController::failed)
        .Field("uiClick", &AudioController::uiClick)
        .Field("uiBack", &AudioController::uiBack);
}

}  // namespace game
