#pragma once
// The reviver of enemy tanks in stand-alone scenes. An enemy that dies is
// marked to be destroyed once it has sunk rather than kept. In the training
// scenes every enemy below it comes back 6 s of game time after each death,
// at the pose it had when the level started and with the settings it had
// (its property setter's fields, so its AI level and properties stay).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "vocab/TankType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLifeObject;

class EnemyTankReviveController : public TEngineBehaviour {
public:
    static constexpr float kReviveDelay = 6;  // game seconds after the death
    static constexpr int kEnemyTeam = 1;

    void OnLifeObjectDead(BaseLifeObject& lifeObject);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    std::vector<engine::Handle<engine::Transform>> patrolPoints;  // template data: markers only
    std::vector<engine::Handle<BaseLifeObject>> enemyTanksPool;

private:
    struct Snapshot {
        nlohmann::json settings;  // the property setter's fields
        engine::Vector3 position;
        engine::Quaternion rotation;
        TankType type = TankType::E1;
        std::string name;  // the fallen tank's, which the new one takes over
    };
    engine::Routine ReviveLater(Snapshot snapshot);

    std::map<const BaseLifeObject*, std::pair<engine::Vector3, engine::Quaternion>> startPoses_;

    engine::Subscription deadSub_;
};

}  // namespace game
