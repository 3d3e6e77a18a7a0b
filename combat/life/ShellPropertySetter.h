#pragma once
// Fills a projectile's damage record from the shell table at the shell's
// level when the projectile starts: the per-level extras (damage, critical
// chance, penetration, life steal) and the kind flags of its ammunition
// type. Damage and penetration themselves come from the firing turret's
// record when the spawner hands the projectile out.
//
// The level is the local player's level of the shell when the player's own
// tank fired it, else 0.
#include <cstdint>

#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Component;
}

namespace game {

class Damage;
class IWeaponObject;
class ShellPropertiesTableData;
class NetTankBody;

class ShellPropertySetter : public TEngineBehaviour {
public:
    void Start() override;

    // The level from the shooter: the player's shell level for a player's tank.
    void InitClient(NetTankBody* b);
    // The record from the ShellProperties row of the projectile's type at `level`.
    void SetShellProperty();

    // Fills d from a ShellProperties row at level (a level past an array's
    // end takes its last entry); true when some array was that short.
    static bool ApplyShellRow(Damage& d, const ShellPropertiesTableData& row, int32_t level);

    // The projectile on the same entity; none when the template lacks one.
    IWeaponObject* weaponObject() const;

    int32_t level = 0;

private:
    engine::Handle<engine::Component> weaponOwner_;
    IWeaponObject* weaponObject_ = nullptr;
};

// A setter that leaves the template's record as it is.
class T50ShellPropertySetter : public TEngineBehaviour {};

}  // namespace game
