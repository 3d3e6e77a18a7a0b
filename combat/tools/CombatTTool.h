#pragma once
// The scene tools of TTool that need battle types: the life object a part
// belongs to, where a touch aims a turret, a turret's height and a
// display-only shell model. They sit in the battle layer so that the
// framework's TTool names no battle class. Main thread only.
#include "vocab/ExplosionObjectType.h"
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

    // picking
    // Where a touch (in pixels) aims the turret: the world point under it,
    // looking through tanks, or the ray's point at the gun's height on a
    // miss; without a main camera the turret's own position, with an error
    // line.
    static engine::Vector3 GetFireEndPosByTouchAndTurret(const engine::Vector2& touchPos, BaseTurret& turret);
    // The life object the component or entity is part of, if any.
    static BaseLifeObject* GetLifeObject(const engine::Component& component);
    static BaseLifeObject* GetLifeObject(const engine::Entity& entity);
    static float GetTurretMaxY(const OriginTurret& turret);

    // instantiation
    static engine::Entity* InstantiateShellModel(ExplosionObjectType shellType);
};

}  // namespace game
