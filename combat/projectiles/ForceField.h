#pragma once
// A field of the map that bends the flight of every shell, near or far: each
// physics step it pushes each shell along its own forward axis, or against
// it for a shell flying against it. Missiles, spent and fin-stabilised
// shells ignore the push.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class IShell;

class ForceField : public TEngineBehaviour {
public:
    static constexpr float kPush = 6;  // m/s²

    void FixedUpdate() override;
    void Push(IShell& shell) const;
};

}  // namespace game
