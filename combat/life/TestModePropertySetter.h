#pragma once
// A developer's tank set-up for trying tanks at chosen levels: every
// property from the tank's row at (its level + 5 × the tank level), extra
// health on top, and a chosen shell per weapon family. Key H applies the
// levels again, key J the shell.
#include <cstdint>

#include "vocab/ExplosionObjectType.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"
#include "data/tables/WeaponType.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class NetTankBody;

class TestModePropertySetter : public TEngineBehaviour {
public:
    void Start() override;
    void Update() override;

    void Common_SetPlayerTankProperties();
    // The family's chosen shell becomes the tank's selection when the turret holds another.
    void CheckWeaponIfChanged();
    void SetShell(ExplosionObjectType s);
    // base + d × (level + 5 × tankLevel) from the tank's row; a skill's level itself.
    int GetTankPropertyValue(TankProperty p) const;

    int32_t tankLevel = 0;
    int32_t hpLevel = 0;
    int32_t armorLevel = 0;
    int32_t damageLevel = 0;
    int32_t innerDefenseLevel = 0;
    int32_t skill1Level = 0;
    int32_t skill2Level = 0;
    int32_t extraHP = 0;
    ExplosionObjectType tankShellType = ExplosionObjectType::SS;
    ExplosionObjectType artilleryShellType = ExplosionObjectType::SAS;
    ExplosionObjectType ballisticMissileType = ExplosionObjectType::SBM;
    ExplosionObjectType guidedMissileType = ExplosionObjectType::SGM;
    ExplosionObjectType laserType = ExplosionObjectType::SL;
    ExplosionObjectType heavyShellType = ExplosionObjectType::HSS;

    engine::Handle<NetTankBody> tankBody;
    TankType tankType = TankType::E1;
    WeaponType wtype = WeaponType::TankShellType;
};

}  // namespace game
