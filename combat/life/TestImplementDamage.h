#pragma once
// A developer's tool on a life object's entity: the Q key applies the
// template's damage record to that object ten times in a row, with no
// source, to try armour and health values in a running scene.
#include "combat/life/Damage.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLifeObject;

class TestImplementDamage : public TEngineBehaviour {
public:
    void Start() override;
    void Update() override;

    Damage dam;
    engine::Handle<BaseLifeObject> blo;
};

}  // namespace game
