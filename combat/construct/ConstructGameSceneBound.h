#pragma once
// The kill volume of a custom map in battle: whatever strikes its collider
// has fallen off the map. A networked tank dies (fatal damage on the server);
// a flying shell or sub-shell is left to its own flight; anything else is
// destroyed. A trigger volume placed around the map also kills the life
// objects that leave it.
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Collider;
class Entity;
struct Collision;
}  // namespace engine

namespace game {

class ConstructGameSceneBound : public TEngineBehaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerExit(engine::Collider& other) override;
    // What a strike by the entity does (the collision's other party).
    void OnStruck(engine::Entity& other);
};

}  // namespace game
