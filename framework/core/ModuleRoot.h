#pragma once
// The persistent object that other framework parts use as the host of their
// routines (asynchronous loads among them). Created from the template
// "System/Module" on first use and kept for the rest of the run; one placed
// in a scene destroys itself when another already exists. One per world.
#include "engine/core/Behaviour.h"

namespace game {

class ModuleRoot : public engine::Behaviour {
public:
    static ModuleRoot* Singleton();
    static ModuleRoot* instance();

    void Awake() override;
};

}  // namespace game
