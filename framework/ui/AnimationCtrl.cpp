/*
 * Drives one animation state in both directions by setting its speed to 1 or -1 before playing.
 * AniState finds the state by its remembered clip name and gives null when there is no animation
 * or clip, which the callers treat as nothing to play or a length and time of 0. The jumps to
 * start and end pose the entity from the animation's current clip instead.
 */
#include "framework/ui/AnimationCtrl.h"

#include "engine/render/AnimationClip.h"

namespace game {

engine::AnimationState* AnimationCtrl::AniState() {
    if (!ani) return nullptr;
    if (aniState.empty()) {
        engine::AnimationClip* clip = ani->clip();
        if (!clip) return nullptr;
        aniState = clip->name();
    }
    return ani->State(aniState);
}

void AnimationCtrl::PlayForward() {
    isForward = true;
    engine::AnimationState* s = AniState();
    if (!s) return;
    s->speed = 1;
    ani->Play();
}

// Goes by the last direction asked for, not by whether the clip is still running.
void AnimationCtrl::PlayForwardIfNotPlayed() {
    if (!isForward) PlayForward();
}

void AnimationCtrl::PlayBack() {
    engine::AnimationState* s = AniState();
    if (!s) return;
    // A clip that has played out forward reads time 0 again, and running backward from there would
    // end at once. With length 2 it starts at 2 instead; one caught midway at 0.8 turns back from
    // 0.8.
    if (isForward && s->time == 0.0f) s->time = s->length();
    isForward = false;
    s->speed = -1;
    ani->Play();
}

void AnimationCtrl::Pause() {
    if (ani) ani->Stop();
}

void AnimationCtrl::ResetToStart() { SampleAt(false); }

void AnimationCtrl::SetToEnd() { SampleAt(true); }

void AnimationCtrl::SampleAt(bool end) {
    if (!ani) return;
    if (engine::AnimationClip* clip = ani->clip()) clip->SampleAnimation(ani->entity(), end ? clip->length() : 0.0f);
}

void AnimationCtrl::SetClip(const std::string& clipName) {
    if (!ani) return;
    AniState();  // cache the first clip's state before it changes
    if (engine::AnimationState* s = ani->State(clipName)) ani->SetClip(s->clip());
}

float AnimationCtrl::Length() {
    engine::AnimationState* s = AniState();
    return s ? s->length() : 0.0f;
}

float AnimationCtrl::AniTime() {
    engine::AnimationState* s = AniState();
    return s ? s->time : 0.0f;
}

bool AnimationCtrl::IsPlaying() const { return ani && ani->isPlaying(); }

}  // namespace game
