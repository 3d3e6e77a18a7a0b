#pragma once
// The minimal turret every tank carries on a child of its body: it knows its
// weapon family, its body and a few physical traits. Managed after the tank
// controllers and camp objects (weight 5).
//
// It never sends anything itself: the body's turret layer sets itself here
// as netTurret when it starts, and every order to or from the network goes
// through it.
#include "combat/weapons/INetTurret.h"
#include "vocab/TankType.h"
#include "data/tables/WeaponType.h"
#include "engine/core/Object.h"
#include "framework/core/BaseBehaviour.h"

namespace engine {
class Component;
}

namespace game {

class NetTankBody;

class OriginTurret : public BaseBehaviour {
public:
    int32_t ExcuteWeight() const override { return 5; }
    // The first managed update runs AfterStart, once.
    void MUpdate() override;

    // traits; the roster's turrets override them
    virtual WeaponType MyWeaponType() const { return WeaponType::TankShellType; }
    // Skills may take the turret off its body.
    virtual bool Separable() const { return true; }
    // Turret-collecting tanks may stack further turrets on it.
    virtual bool Overlapable() const { return true; }
    // The height that stacking counts for this turret.
    virtual float TurretHeight() const { return 0.3677998f; }
    virtual void OnRemoveFromTankBody() {}
    virtual void AfterStart() {}

    // the body
    // The cached body, else the first networked tank among the parents, cached.
    NetTankBody* TankBody();
    void SetTankBody(NetTankBody* body);

    // the network; none until the body's layer starts, or once it is gone
    INetTurret* netTurret() const;
    // The layer must be a component (the tank body), so a dead one reads as none.
    void SetNetTurret(INetTurret* layer);

    TankType tankType = TankType::E1;  // set on the template, and by the body
    engine::Handle<NetTankBody> tankBody;
    bool afterStartedCalled = false;

private:
    engine::Handle<engine::Component> netTurretOwner_;
    INetTurret* netTurret_ = nullptr;
};

}  // namespace game
