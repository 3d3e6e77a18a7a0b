#pragma once
// The E101's rail gun: it charges from the end of each fire cooldown, and
// the charge sets the next shell's speed (12 to 20, 22 at full charge),
// its damage (half to full) and, at full charge only, armour piercing. The
// turret effect carries the charge so every peer shows the matching recoil.
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Event.h"
#include "framework/tools/SimpleTimeCD.h"
#include "framework/ui/TPosition.h"

namespace game {

class E101Turret : public BaseTurret {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("railgunChargingCD", &E101Turret::railgunChargingCD)
            .Field("tpos", &E101Turret::tpos);
    }

    WeaponType MyWeaponType() const override { return WeaponType::TankShellType; }
    float TurretHeight() const override { return 0.5249f; }
    void Start() override;
    void OnDestroy() override;
    // 0 right after a shot, 1 once fully charged.
    float Charge() const { return railgunChargingCD.CDPercent(); }
    void ProcessTurretCmdExtraData(const std::vector<uint8_t>& extraData) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void FireAt(const engine::Vector3& targetPos) override;

    SimpleTimeCD railgunChargingCD;
    engine::Handle<TPosition> tpos;  // the barrel's recoil, on the gun root's local position
    float recoilPercent = 1;

private:
    engine::Subscription fireCDFinished_;
};

}  // namespace game
