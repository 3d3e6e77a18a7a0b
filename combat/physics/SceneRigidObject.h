#pragma once
// Loose scenery (crates, barrels) that area explosions knock about with a
// push of its own, not the one the blast gives tanks, so a level designer
// can make light props fly and heavy ones barely shift. Put back at a
// revive checkpoint.
//
// The list of enabled instances belongs to the world (one world is one
// running game); AllObjects reads the current world's.
#include <vector>

#include "combat/physics/IResetSelf.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SceneRigidObject : public TEngineBehaviour, public IResetSelf {
public:
    // the enabled instances of the current world, in the order they were enabled
    static const std::vector<engine::Handle<SceneRigidObject>>& AllObjects();

    // An area explosion at explosionPos; nothing unless ifOverride is set.
    void AddExplosionForce(const engine::Vector3& explosionPos);
    // Back to the pose at start, at rest.
    void ResetSelf() override;

    // explosion push, from the template
    bool ifOverride = true;
    float overrideForce = 10;  // velocity change at the centre
    float overrideRadius = 6;
    float overrideUpwardsModifier = 3;
    engine::Vector3 modifyExplosionCenter;  // offset of the blast point

    // state
    engine::Handle<engine::Rigidbody> rigidBody;
    engine::Vector3 oPos;
    engine::Quaternion oRotation;

    // hooks
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    bool rigidBodyLooked_ = false;
};

}  // namespace game
