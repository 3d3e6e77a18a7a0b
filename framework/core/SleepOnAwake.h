#pragma once
// Puts its entity's rigid body to sleep when it wakes, so props placed in a
// scene rest until something touches them. SetNotKinematicObject makes the
// body dynamic; it is meant to be bound to an event of the entity.
#include "engine/core/Behaviour.h"

namespace game {

class SleepOnAwake : public engine::Behaviour {
public:
    void Awake() override;
    void SetNotKinematicObject();
};

}  // namespace game
