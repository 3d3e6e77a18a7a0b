#pragma once
// The stand-alone level's reviver of enemy tanks. For now it carries what the
// death of a tank needs of it: an enemy that dies in a stand-alone level is
// marked to be destroyed once it has sunk, instead of kept for a revive.
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLifeObject;

class EnemyTankReviveController : public TEngineBehaviour {
public:
    void OnLifeObjectDead(BaseLifeObject& lifeObject);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription deadSub_;
};

}  // namespace game
