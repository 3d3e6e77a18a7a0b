#pragma once
// The looping engine sound of the player's own tank: its pitch climbs while
// the tank drives and sinks while it stands, up to a top pitch that grows
// with the tank's speed. The component sits on every tank template and
// removes itself from every other tank and from the lobby scenes.
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseTankBody;

class EngineSound : public TEngineBehaviour {
public:
    engine::Handle<engine::AudioSource> engineSound;
    engine::Handle<BaseTankBody> tankBody;
    bool moved = false;
    float minPitch = 0.6f;
    float maxPitch = 1.2f;
    float lMaxPitch = 1.2f;
    float hMaxPitch = 1.4f;
    float minSpeed = 3.5f;
    float maxSpeed = 6.0f;

    // Pitch change per second of driving or standing.
    static constexpr float kPitchRate = 0.625f;

    // The top pitch at a speed: low up to minSpeed, high past maxSpeed,
    // straight between.
    float TopPitchAt(float speed) const;

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool started_ = false;
    engine::Subscription moveSub_, speedSub_, deadSub_;
};

}  // namespace game
