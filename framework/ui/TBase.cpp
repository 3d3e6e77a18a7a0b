/*
 * Runs a tween's clock and turns it into poses. Play sets the direction and start time, Update
 * applies the current position and then advances it, and AfterTweenFinish stops the tween and
 * tells the listeners. The position is kept in percent between plays, so a new pass resumes from
 * there.
 */
#include "framework/ui/TBase.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace game {

float TBase::FrameTime() const {
    return useNormalScaleTime ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
}

void TBase::Start() {
    if (playOnAwake) isPlaying = true;
    // Playing on start skips the delay: mDelayTime is still 0 here.
    if (isPlaying) Apply(playMultiply > 0 ? 0.0f : 1.0f);
}

void TBase::Update() {
    if (!isPlaying) return;
    const float dt = FrameTime();
    if (mDelayTime > 0) {
        mDelayTime -= dt;
        return;
    }
    bool finishedForward = false;
    bool finishedBackward = false;
    float t = currentTime;
    // Time is checked before it is advanced, so it may overrun an end and is clamped a frame
    // later. With a duration of 1 and frames of 0.4 the applied times are 0, 0.4, 0.8 and then 1.2
    // clamped to 1.
    if (t > duration) {
        currentTime = t = duration;
        switch (playStyle) {
            case TStyle::Once: finishedForward = true; break;
            case TStyle::Loop: currentTime = t = 0; break;
            case TStyle::PingPong:
            case TStyle::PingPongConce: playMultiply = -1; break;
        }
    } else if (t < 0) {
        currentTime = t = 0;
        switch (playStyle) {
            case TStyle::Once: finishedBackward = true; break;
            case TStyle::PingPong: playMultiply = 1; break;
            case TStyle::Loop: currentTime = t = duration; break;
            case TStyle::PingPongConce: finishedBackward = true; break;
        }
    }
    // A zero-length tween stands at the end it is heading for.
    percent = duration > 0 ? t / duration : (playMultiply > 0 ? 1.0f : 0.0f);
    Apply(percent);
    currentTime += dt * playMultiply;
    // Raised last because a listener may destroy this tween; no member is touched afterwards.
    if (finishedForward) {
        AfterTweenFinish(true);
    } else if (finishedBackward) {
        AfterTweenFinish(false);
    }
}

void TBase::Play(bool forward) {
    if (forward && percent == 1.0f) {
        // Already at the far end: only the end rule runs.
        switch (playStyle) {
            case TStyle::Once: AfterTweenFinish(true); break;
            case TStyle::Loop: currentTime = 0; break;
            case TStyle::PingPong:
            case TStyle::PingPongConce: playMultiply = -1; break;
        }
        return;
    }
    // The backward shortcut also needs an inactive entity. An active one at 0 takes the full path
    // below, so its finish comes from Update and not from inside this call.
    if (!forward && percent == 0.0f && !entity().activeInHierarchy()) {
        switch (playStyle) {
            case TStyle::Once:
            case TStyle::PingPongConce: AfterTweenFinish(false); break;
            case TStyle::Loop: currentTime = duration; break;
            case TStyle::PingPong: playMultiply = 1; break;
        }
        return;
    }
    entity().SetActive(true);
    SetEnabled(true);
    isPlaying = true;
    // Time is rebuilt from percent: a 2 second tween reversed at 0.25 starts from 0.5 seconds.
    currentTime = duration * percent;
    playMultiply = forward ? 1.0f : -1.0f;
    // Resumed from the middle it goes on without the delay.
    if (percent == 0.0f || percent == 1.0f) mDelayTime = delay;
    Apply(percent);
}

void TBase::AfterTweenFinish(bool forward) {
    // Stopped and disabled before the listeners run, so a listener that calls Play again is not
    // undone here.
    isPlaying = false;
    SetEnabled(false);
    const engine::Handle<TBase> self(this);
    onTweenFinished.Invoke(forward);
    // A listener may have destroyed the tween already.
    if (!self || !isOneTime) return;
    if (isOneTimeDestroyEntity) {
        engine::Object::Destroy(&entity());
    } else {
        engine::Object::Destroy(this);
    }
}

void TBase::SetPercent(float p) {
    // Position and time are set together; direction and playing state stay as they were.
    percent = p;
    currentTime = duration * p;
    Apply(p);
}

void TBase::InitTrans() { Apply(percent); }

void TBase::Pause() { isPlaying = false; }

}  // namespace game
