/*
 * Fills the Damage record of the weapon object on the same entity from the shell table, at a level
 * chosen by who fired. Start finds the weapon and its damage source, InitClient settles the level
 * for a player's tank, SetShellProperty looks up the row by shell type and ApplyShellRow copies it
 * into the record. The level field carries the choice between these steps; when the source is not
 * a player's tank it keeps the value it already had. A missing weapon or row leaves the record
 * untouched.
 */
#include "combat/life/ShellPropertySetter.h"

#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/Damage.h"
#include "combat/projectiles/IWeaponObject.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
// The interface pointer is given out only while weaponOwner_ tests true, so the methods here check
// for null before using it.
IWeaponObject* ShellPropertySetter::weaponObject() const { return weaponOwner_ ? weaponObject_ : nullptr; }

void ShellPropertySetter::Start() {
    for (engine::Component* c : GetComponents<engine::Component>()) {
        if (auto* w = dynamic_cast<IWeaponObject*>(c)) {
            weaponOwner_ = c;
            weaponObject_ = w;
            break;
        }
    }
    IWeaponObject* weapon = weaponObject();
    if (!weapon) {
        if (const auto& log = DLogError()) log->L("弹药属性设置：" + entity().name() + " 上没有武器对象");
        return;
    }
    engine::Entity* source = weapon->MyDamageSource();
    if (!source) {
        // With no shooter to take a level from, the shell counts as level 0, whatever the template
        // set.
        level = 0;
        SetShellProperty();
        return;
    }
    InitClient(source->GetComponentInParent<NetTankBody>(true));
}

void ShellPropertySetter::InitClient(NetTankBody* b) {
    IWeaponObject* weapon = weaponObject();
    if (!weapon) return;
    if (b && b->controledByPlayer()) {
        // A matched battle's host knows the shooter's level only from the
        // account server; the local record is another player's.
        const ExplosionObjectType type = weapon->MyExplosionObjectType();
        const PlayerData& player = PlayerData::Singleton();
        // A vouched level of 0 is valid and a negative one means none. It counts only for the
        // shell type the tank has selected; otherwise the local record decides, and a shell the
        // player does not have gives level 0.
        if (b->vouchedShellLevel >= 0 && type == b->SelectedShellType()) level = b->vouchedShellLevel;
        else level = player.IfHasShell(type) ? player.GetShellData(type).shell_level() : 0;
    }
    SetShellProperty();
}

void ShellPropertySetter::SetShellProperty() {
    IWeaponObject* weapon = weaponObject();
    if (!weapon) return;
    const int type = static_cast<int>(weapon->MyExplosionObjectType());
    const ShellPropertiesTableData* row = Tables::In(entity().world()).ShellPropertiesRow(type);
    if (!row) {
        if (const auto& log = DLogError())
            log->L("弹药属性表中没有弹药 " + std::to_string(type) + "，伤害记录保持原样");
        return;
    }
    Damage& d = weapon->MyDamage();
    const bool beyond = ApplyShellRow(d, *row, level);
    if (beyond) {
        if (const auto& log = DLogWarning())
            log->L("弹药 " + std::to_string(type) + " 的等级 " + std::to_string(level) + " 超出属性表，按最高一级计");
    }
}

bool ShellPropertySetter::ApplyShellRow(Damage& d, const ShellPropertiesTableData& row, int32_t level) {
    // A level past a non-empty array's end takes the array's last entry:
    // the highest level the table knows.
    bool beyond = false;
    // With the entries 0, 5, 10, level 2 gives 10, level 7 also gives 10 but sets beyond, and
    // level -1 gives 0. An empty array gives 0 without setting beyond.
    auto at = [level, &beyond](const std::vector<int32_t>& arr) -> int32_t {
        if (arr.empty()) return 0;
        if (level < 0) return arr.front();
        if (static_cast<size_t>(level) >= arr.size()) {
            beyond = true;
            return arr.back();
        }
        return arr[static_cast<size_t>(level)];
    };
    // Fields are assigned, not added to, so a second call with another level replaces the first;
    // the base damage and ap stay as the weapon has them.
    d.extraDamage = at(row.extra_damage_arr);
    d.extraPerDamage = at(row.extra_per_damage_arr);
    d.critRate = at(row.crit_rate_arr);
    d.extraAP = at(row.ap_arr);
    d.maxAP = at(row.max_ap_arr);
    d.suckRate = at(row.suck_rate_arr);
    d.isAreaDamage = row.is_area_damage;
    d.range = row.range;
    d.range_force = row.range_force;
    d.isRealDamage = row.is_real_damage;
    d.isHitCrit = row.is_hit_crit;
    d.isCapped = row.is_capped;
    d.isHEAT = row.is_heat;
    d.isHESH = row.is_hesh;
    d.isRocketAssisted = row.is_rocket_assisted;
    d.isFinStabilized = row.is_fin_stabilized;
    d.addAllyHpPer = row.add_ally_hp_per;
    return beyond;
}

void RegisterShellPropertySetterTypes() {
    engine::ComponentRegistry::Register<ShellPropertySetter>("ShellPropertySetter")
        .Field("level", &ShellPropertySetter::level);
    engine::ComponentRegistry::Register<T50ShellPropertySetter>("T50ShellPropertySetter");
}

}  // namespace game
