#pragma once
// Plays one legacy animation clip forward and back, as every transforming
// tank, turret and gift box does. The state is that of the clip current at
// first use; SetClip changes the animation's clip but keeps that state. The
// state is looked up by name each time, so a destroyed animation reads as none.
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Animation.h"

namespace game {

class AnimationCtrl {
public:
    engine::Handle<engine::Animation> ani;
    std::string aniState;  // the cached state's clip name
    bool isForward = false;

    engine::AnimationState* AniState();
    void PlayForward();
    void PlayForwardIfNotPlayed();
    void PlayBack();
    void Pause();
    void ResetToStart();
    void SetToEnd();
    void SetClip(const std::string& clipName);
    float Length();
    float AniTime();
    bool IsPlaying() const;

private:
    void SampleAt(bool end);
};

}  // namespace game
