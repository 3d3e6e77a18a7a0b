#pragma once
// The T3's laser turret. For now it carries what the reflect pillar needs of it:
// opening the pillar's fly-out from the first skill's execution on every
// peer, the tank's speed given back when the pillar returns, and the pillar
// that is out destroyed when the tank dies.
#include "roster/common/LaserTurret.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class T3ReflectPillarCtrl;

class T3Turret : public LaserTurret {
public:
    void OpenReflectPillarSystem(const engine::Vector3& targetPos);
    // The skill slows the tank while the pillar is away; back to full speed.
    void RestoreTankSpeed();
    void OnDead() override;

    engine::Handle<T3ReflectPillarCtrl> reflectPillar;  // found among the children when the template names none

private:
    T3ReflectPillarCtrl* Pillar();
};

}  // namespace game
