/*
 * Computes a tank's properties from levels typed into its own fields instead of the player's
 * record, and writes them to the body. Start finds the body, its type and its weapon family, then
 * runs the property pass and the shell pass once; Update repeats either pass on a key press, so
 * levels edited in a running scene take effect. The writing is shared with TankPropertySetter
 * through its static functions, apart from health, which is set directly.
 */
#include "combat/life/TestModePropertySetter.h"

#include <optional>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/weapons/BaseTurret.h"
#include "data/tables/TableReader.h"
#include "data/tables/ValueAlgorithm.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

constexpr TankFixedProperty kTestModeFixedProperties[] = {TankFixedProperty::Speed, TankFixedProperty::CD,
                                                          TankFixedProperty::BouncingRate};

}  // namespace

void TestModePropertySetter::Start() {
    tankBody = GetComponent<NetTankBody>();
    // Without a body both passes below return at once. The weapon family must be known before
    // CheckWeaponIfChanged, which picks the shell field by it.
    if (NetTankBody* body = tankBody.get()) {
        tankType = body->tankType();
        wtype = BaseTankBody::GetWeaponTypeByTankType(tankType);
    }
    Common_SetPlayerTankProperties();
    CheckWeaponIfChanged();
}

void TestModePropertySetter::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::H)) Common_SetPlayerTankProperties();
    if (engine::Input::GetKeyDown(engine::KeyCode::J)) CheckWeaponIfChanged();
}

int TestModePropertySetter::GetTankPropertyValue(TankProperty p) const {
    const TankPropertiesTableData* row = Tables::In(entity().world()).TankPropertiesRow(static_cast<int>(tankType));
    // Each tank level counts as five levels of the single property: hpLevel 3 with tankLevel 2
    // asks for level 3 + 5 × 2 = 13.
    auto grown = [this](int32_t base, int32_t d, int32_t level) {
        return ValueAlgorithm::Algorithm_ValueBy_Base_D_Level(base, d, level + 5 * tankLevel);
    };
    switch (p) {
        case TankProperty::TankLevel: return tankLevel;
        // A property that grows from the table reads 0 when the tank type has no row; the tank
        // level and the skill levels need no row.
        case TankProperty::Health: return row ? grown(row->base_hp, row->base_hp_d, hpLevel) : 0;
        case TankProperty::Armor: return row ? grown(row->base_armor, row->base_armor_d, armorLevel) : 0;
        case TankProperty::Damage: return row ? grown(row->base_damage, row->base_damage_d, damageLevel) : 0;
        case TankProperty::InnerDefence:
            return row ? grown(row->base_inner_defence, row->base_inner_defence_d, innerDefenseLevel) : 0;
        case TankProperty::Skill1: return skill1Level;
        case TankProperty::Skill2: return skill2Level;
    }
    return 0;
}

void TestModePropertySetter::Common_SetPlayerTankProperties() {
    NetTankBody* body = tankBody.get();
    if (!body) return;
    for (TankProperty p : BaseTankBody::GetTankPropertiesByTankType(tankType)) {
        const int v = GetTankPropertyValue(p);
        // Maximum and current health get the same value, so pressing H also refills the tank. With
        // no table row v is 0 and the tank has extraHP alone.
        if (p == TankProperty::Health) {
            // Straight into the values: a developer's set-up raises no health events.
            body->SetMaxHealth(v + extraHP);
            body->SetCurrentHealth(v + extraHP);
        } else {
            TankPropertySetter::ApplyTankProperty(*body, p, v);
        }
    }
    // Going through the same table lookup and scaling as TankPropertySetter keeps speed, cooldown
    // and bounce chance equal to those of a normal set-up.
    for (TankFixedProperty p : kTestModeFixedProperties)
        TankPropertySetter::ApplyTankFixedProperty(
            *body, p, TankPropertySetter::TableFixedPropertyValue(entity().world(), tankType, p));
}

void TestModePropertySetter::CheckWeaponIfChanged() {
    NetTankBody* body = tankBody.get();
    BaseTurret* turret = body ? body->turret.get() : nullptr;
    if (!turret) return;
    // Stays empty for a weapon family without a field here, and the turret then keeps its shell.
    // Only the field of the tank's own family counts; the other five have no effect.
    std::optional<ExplosionObjectType> chosen;
    switch (wtype) {
        case WeaponType::TankShellType: chosen = tankShellType; break;
        case WeaponType::ArtilleryShellType: chosen = artilleryShellType; break;
        case WeaponType::BallisticMissileType: chosen = ballisticMissileType; break;
        case WeaponType::GuidedMissileType: chosen = guidedMissileType; break;
        case WeaponType::LaserType: chosen = laserType; break;
        case WeaponType::HeavyShellType: chosen = heavyShellType; break;
        default: break;
    }
    if (chosen && turret->ShellType() != *chosen) SetShell(*chosen);
}

void TestModePropertySetter::SetShell(ExplosionObjectType s) {
    // The choice goes to the body, not straight to the turret, the same route as the player's own
    // shell selection.
    if (NetTankBody* body = tankBody.get()) body->SetSelectedShellType(s);
}

void RegisterTestModePropertySetterTypes() {
    engine::ComponentRegistry::Register<TestModePropertySetter>("TestModePropertySetter")
        .Field("tankLevel", &TestModePropertySetter::tankLevel)
        .Field("hpLevel", &TestModePropertySetter::hpLevel)
        .Field("armorLevel", &TestModePropertySetter::armorLevel)
        .Field("damageLevel", &TestModePropertySetter::damageLevel)
        .Field("innerDefenseLevel", &TestModePropertySetter::innerDefenseLevel)
        .Field("skill1Level", &TestModePropertySetter::skill1Level)
        .Field("skill2Level", &TestModePropertySetter::skill2Level)
        .Field("extraHP", &TestModePropertySetter::extraHP)
        .Field("tankShellType", &TestModePropertySetter::tankShellType)
        .Field("artilleryShellType", &TestModePropertySetter::artilleryShellType)
        .Field("ballisticMissileType", &TestModePropertySetter::ballisticMissileType)
        .Field("guidedMissileType", &TestModePropertySetter::guidedMissileType)
        .Field("laserType", &TestModePropertySetter::laserType)
        .Field("heavyShellType", &TestModePropertySetter::heavyShellType);
}

}  // namespace game
