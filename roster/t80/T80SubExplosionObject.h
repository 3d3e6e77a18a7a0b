#pragma once
// The sub-shell of the T80's FerdinandeShell. Instead of flying on from its
// slot in the carrier it is lobbed onto a fixed point of a nine-point pattern
// ahead of where the carrier burst, picked by its slot index, so the nine
// sub-shells of one carrier come down in the same pattern on every peer.
#include <array>

#include "combat/projectiles/SubExplosionObject.h"
#include "engine/math/Vector2.h"

namespace game {

class T80SubExplosionObject : public SubExplosionObject {
public:
    static constexpr int kMaxSubShells = 9;
    // Offsets of the nine targets: x to the right, y forward of the carrier, metres.
    static const std::array<engine::Vector2, kMaxSubShells>& ferdinandeTargetPoses();

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SubExplosionObject::Fields(std::move(b));
    }

    // The given speed is not used: the lob's speed follows from the target.
    void InitSubShell(engine::Entity* damSource, float shellSpeed) override;
    // Works out the target point from the carrier's pose and the slot index.
    void RefreshFerdinandeTargetPos();

    engine::Vector3 ferdinandeTargetPostion;
    float forwardOffset = 6;  // metres ahead of the carrier that the pattern starts
};

}  // namespace game
