#include "presentation/audio/AudioController.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/BackButton.h"
#include "framework/ui/GoToViewButton.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<AudioController>("AudioController")
                             .Field("audioSource", &AudioController::audioSource)
                             .Field("uiClick", &AudioController::uiClick)
                             .Field("uiBack", &AudioController::uiBack);
}  // namespace

void AudioController::Awake() {
    goToViewClicked_ = GoToViewButton::onGoToViewButtonClick().Subscribe([this] { PlayClickSound(); });
    backClicked_ = BackButton::onBackButtonClick().Subscribe([this] { PlayClip(uiBack.get()); });
}

void AudioController::OnDestroy() {
    goToViewClicked_.Reset();
    backClicked_.Reset();
}

void AudioController::PlayClickSound() { PlayClip(uiClick.get()); }

void AudioController::PlayClip(engine::AudioClip* clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

}  // namespace game
