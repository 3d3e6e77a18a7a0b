#pragma once
// The timed sounds of a skill: each setting is a list of moments, in
// seconds of game time from the start of a play, at which the source's clip
// sounds once. Plays may overlap.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

struct FXSoundSetting {
    std::vector<float> playLine;  // ascending seconds
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FXSoundSetting, playLine)

class FXSoundGroup : public TEngineBehaviour {
public:
    engine::Handle<engine::AudioSource> sound;
    std::vector<FXSoundSetting> settings;
    int index = 0;

    // Plays setting i; an index past the settings does nothing.
    void StartPlay(int i);
    // Stops the source and every play under way.
    void Stop();

private:
    engine::Routine PlayLine(std::vector<float> line);
};

}  // namespace game
