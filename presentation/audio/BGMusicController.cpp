#include "presentation/audio/BGMusicController.h"

#include "combat/loading/SourcesLoader.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
namespace {

const auto kRegistered = engine::ComponentRegistry::Register<BGMusicController>("BGMusicController");

bool IsBattleScene(TankSceneType t) {
    return t == TankSceneType::GameOnLine || t == TankSceneType::GameStandAlone || t == TankSceneType::Training ||
           t == TankSceneType::ShowSkill;
}

}  // namespace

engine::AudioClip* BGMusicController::playing() const {
    return source_ && source_->isPlaying() ? source_->clip() : nullptr;
}

void BGMusicController::Start() {
    const auto& clips = SourcesLoader::audioClips();
    for (size_t i = 0; i < clips.size(); ++i) {
        if (i == 0)
            homeMusic = clips[i];
        else
            battleMusic.push_back(clips[i]);
    }
    clipLoaded_ = SourcesLoader::onAudioClipLoaded().Subscribe([this](engine::AudioClip* c) { OnAudioClipLoaded(c); });
    PlayForScene();
}

void BGMusicController::OnAudioClipLoaded(engine::AudioClip* clip) {
    if (!clip) return;
    if (!homeMusic)
        homeMusic = clip;
    else
        battleMusic.push_back(clip);
    PlayForScene();
}

void BGMusicController::PlayForScene() {
    if (playing() || !LocalDBCtrl::GetBGMusicOpen()) return;
    const TankSceneType scene = TankBaseSceneController::GetSceneType();
    engine::AudioClip* clip = nullptr;
    if (scene == TankSceneType::HomeScene) {
        clip = homeMusic.get();
    } else if (IsBattleScene(scene)) {
        std::vector<engine::AudioClip*> tracks;
        for (const auto& t : battleMusic)
            if (t) tracks.push_back(t.get());
        // In turn from battle to battle of the running game; drawing from the
        // engine's generator would shift the battle's seeded draws.
        size_t& nextTrack = engine::WorldLocal<size_t, struct NextBattleTrackTag>::In(entity().world());
        if (!tracks.empty()) clip = tracks[nextTrack++ % tracks.size()];
    }
    if (!clip) return;
    if (!source_) {
        source_ = GetComponent<engine::AudioSource>();
        if (!source_) source_ = entity().AddComponent<engine::AudioSource>();
    }
    source_->loop = true;
    source_->SetClip(clip);
    source_->Play();
}

}  // namespace game
