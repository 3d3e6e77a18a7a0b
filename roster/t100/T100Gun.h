#pragma once
// One of the T100's three battleship guns: it pitches about its own x axis
// toward an aim vector within its limits, eased over a given time, and back
// to its rest angle when the ship turns back into a tank. Negative angles
// raise the muzzle.
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class T100Gun : public TEngineBehaviour {
public:
    static constexpr float kRestRot = -15;     // degrees, the pose of the tank form
    static constexpr float kBackDuration = 1;  // seconds

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return b.Field("upLimitDegree", &T100Gun::upLimitDegree).Field("downLimitDegree", &T100Gun::downLimitDegree);
    }

    void Start() override;
    void Update() override;

    // Pitches toward v (x the horizontal reach, y the height, in the turret's frame) over duration seconds.
    void LookTo(const engine::Vector3& v, float duration);
    void TransformBack();
    // The pitch the running animation ends at.
    float EndRot() const { return endRot; }
    float CurrentRot() const;

    // template
    float upLimitDegree = 51.4f;
    float downLimitDegree = 11.4f;

    float upRot = -51.4f;
    float downRot = -11.4f;
    float origionRot = kRestRot;

    // pitch animation
    bool startAni = false;
    float aniTime = 0;
    float rotDuration = 1;
    float startRot = 0;
    float endRot = 0;

private:
    void StartAnimation(float to, float duration);
    void Apply(float angle);
};

}  // namespace game
