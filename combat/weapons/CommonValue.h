#pragma once
// The extra downward accelerations of shells, scaled with the scene's
// gravity so arcs keep their shape on low-gravity maps. At the usual
// gravity of -38 they are -15, -3 and -2. Also the gravity the aim of an
// arc assumes.
#include "engine/physics/Physics.h"

namespace game {

class CommonValue {
public:
    CommonValue() = delete;

    static float LobberTankShellGravity() { return Scale() * -15.0f; }
    static float HeavyShellGravity() { return Scale() * -3.0f; }
    static float LiteHeavyShellGravity() { return Scale() * -2.0f; }

private:
    static float Scale() { return engine::Physics::gravity().y / -38.0f; }
};

}  // namespace game
