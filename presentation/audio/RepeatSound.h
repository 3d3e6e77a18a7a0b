#pragma once
// One sound that may be asked for again while it still plays: each request
// takes an idle copy of the source or makes a new one, so repeats overlap
// instead of cutting each other off. UISound and PlaySoundButton play the
// interface click and button sounds on a pointer click.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/AssetRef.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/EventData.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class RepeatSound : public TEngineBehaviour {
public:
    engine::AssetRef<engine::EntityTemplate> soundTemplate;  // an entity with an audio source
    std::vector<engine::Handle<engine::AudioSource>> sounds;

    void PlaySound();
};

class UISound : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override;
};

class PlaySoundButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override;
};

}  // namespace game
