#pragma once
// The full-screen input blocker, raised while the game waits on something
// the player must not interrupt (a gift box opening, a channel login).
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"

namespace game {

class AvoidClickController : public engine::Behaviour {
public:
    engine::Handle<engine::Entity> go;  // the blocker

    static AvoidClickController* instance();
    // Does nothing when the scene has no blocker.
    static void ActivateAvoid(bool activate);

    void Awake() override;
};

}  // namespace game
