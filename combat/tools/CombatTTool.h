#pragma once
// The scene tools of TTool that need battle types: the life object a part
// belongs to, where a touch aims a turret, a turret's height and a
// display-only shell model. They sit in the battle layer so that the
// framework's TTool names no battle class. Main thread only.
#include "data/vocab/ExplosionObjectType.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game {

class BaseLifeObject;
class BaseTurret;
class OriginTurret;

class CombatTTool {
public:
    CombatTTool() = delete;

    // picking (screen points in pixels); without a main camera the ray is
    // logged as an error and nothing is hit
    // Tanks are looked through.
    static engine::Vector3 GetFireEndPosByTouchAndTurret(const engine::Vector2& touchPos, BaseTurret& turret);
    static BaseLifeObject* GetLifeObject(const engine::Component& component);
    static BaseLifeObject* GetLifeObject(const engine::Entity& entity);
    static float GetTurretMaxY(const OriginTurret& turret);

    // instantiation
    static engine::Entity* InstantiateShellModel(ExplosionObjectType shellType);
};

}  // namespace game
