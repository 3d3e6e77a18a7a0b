#pragma once
// Puts the spin warning on the local player's tank when it starts. A battle
// server has no local player to warn, so it does nothing there.
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TankRotationManager : public TEngineBehaviour {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription localPlayerStarted_;
};

}  // namespace game
