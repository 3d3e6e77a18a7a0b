/*
 * Splits the shell and weapon ids into typed families and proves at compile time that the split is
 * complete. Each list macro is used twice, first to declare its enumeration and then to compare
 * every entry with ExplosionObjectType. Since the numbers agree, a family member and its
 * ExplosionObjectType member convert to each other by a plain cast through int32_t. A new shell
 * has to be entered both here and in ExplosionObjectType, or the build stops.
 */
#pragma once
// The eight family enumerations whose members, together, are the members of
// ExplosionObjectType: one per WeaponType, each family in its own thousand
// (the skill weapons of CommonType below 1000). The checks below keep the
// families and ExplosionObjectType the same list.
#include <cstddef>
#include <cstdint>

#include "vocab/EnumText.h"
#include "vocab/ExplosionObjectType.h"

namespace game {

// The ids start at 1, and no family has a member of value 0, so a value-initialized
// ExplosionObjectType names no weapon.
#define GAME_COMMON_TYPES(X) \
    X(UnrealBomb, 1) \
    X(AegisMortar, 2) \
    X(T2Missile, 3) \
    X(GuillotineMissile, 4) \
    X(BVRMissile, 5) \
    X(PuppetMissile, 6) \
    X(QuantumHighExplosive, 7) \
    X(IceCreamMissile, 8) \
    X(Type3AntiAircraftShell, 9) \
    X(Type91APShell, 10) \
    X(ArmadaAPShell, 11) \
    X(ArmadaMortar, 12) \
    X(ArmadaGuillotineShell, 13) \
    X(T60Missile, 14) \
    X(FerdinandeShell, 15)
// Ids have gaps, here from 1102 to 1200, so they serve as keys and not as array indexes.
#define GAME_TANK_SHELL_TYPES(X) \
    X(SS, 1000) \
    X(HE, 1100) \
    X(HEP, 1101) \
    X(AP, 1102) \
    X(HERA, 1200) \
    X(HESQ, 1201) \
    X(APC, 1202) \
    X(APCR, 1203) \
    X(HVAP, 1204) \
    X(HEAT, 1205) \
    X(HESH, 1300) \
    X(HE_FRAG, 1301) \
    X(APFSDS, 1302) \
    X(VAMPIRE, 1303) \
    X(APRA, 1304) \
    X(SHIELD_BOOST_S, 1305)
// The suffix keeps names apart, since all families share the one scope of ExplosionObjectType. Ids
// do not run parallel between families: AP is 1102 but AP_AS is 2101, so adding 1000 does not lead
// to the counterpart.
#define GAME_ARTILLERY_SHELL_TYPES(X) \
    X(SAS, 2000) \
    X(HE_AS, 2100) \
    X(AP_AS, 2101) \
    X(HUNTER_AS, 2200) \
    X(CLUSTER_AS, 2300)
#define GAME_BALLISTIC_MISSILE_TYPES(X) \
    X(SBM, 3000) \
    X(HE_BM, 3100) \
    X(AP_BM, 3101) \
    X(HIGH_BM, 3200) \
    X(CLUSTER_BM, 3300) \
    X(L_BM, 3301) \
    X(SHIELD_BOOST_BM, 3302)
#define GAME_GUIDED_MISSILE_TYPES(X) \
    X(SGM, 4000) \
    X(HE_GM, 4100) \
    X(AP_GM, 4101) \
    X(RC_S_GM, 4150) \
    X(RC_HE_GM, 4250) \
    X(RC_AP_GM, 4251) \
    X(HE_AIR_GM, 4300) \
    X(L_GM, 4301)
#define GAME_LASER_TYPES(X) \
    X(SL, 5000) \
    X(AP_L, 5200) \
    X(NANO_L, 5300) \
    X(VAMPIRE_L, 5301)
#define GAME_HEAVY_SHELL_TYPES(X) \
    X(HSS, 6000) \
    X(HE_HS, 6100) \
    X(AP_HS, 6101) \
    X(LITE_HS, 6200)
// Even a family of one goes through a list, so that the checks below cover it like the others.
#define GAME_KONG_FU_TYPES(X) X(KF_YONGCHUN_DORVAN, 7300)

GAME_DECLARE_ENUM(CommonType, int32_t, GAME_COMMON_TYPES)
GAME_DECLARE_ENUM(TankShellType, int32_t, GAME_TANK_SHELL_TYPES)
GAME_DECLARE_ENUM(ArtilleryShellType, int32_t, GAME_ARTILLERY_SHELL_TYPES)
GAME_DECLARE_ENUM(BallisticMissileType, int32_t, GAME_BALLISTIC_MISSILE_TYPES)
GAME_DECLARE_ENUM(GuidedMissileType, int32_t, GAME_GUIDED_MISSILE_TYPES)
GAME_DECLARE_ENUM(LaserType, int32_t, GAME_LASER_TYPES)
GAME_DECLARE_ENUM(HeavyShellType, int32_t, GAME_HEAVY_SHELL_TYPES)
GAME_DECLARE_ENUM(KongFuType, int32_t, GAME_KONG_FU_TYPES)

namespace explosion_families_check {
// The semicolon belongs to the macro because the lists put nothing between entries. X(SS, 1000)
// becomes an assertion that ExplosionObjectType::SS equals 1000.
#define GAME_FAMILY_MATCHES(name, value) \
    static_assert(static_cast<int32_t>(ExplosionObjectType::name) == (value), \
                  "family member " #name " differs from ExplosionObjectType");
// These lines catch a family name that ExplosionObjectType lacks or numbers differently. The count
// after them covers the other direction: 15 + 16 + 5 + 7 + 8 + 4 + 4 + 1 = 60 must equal its size.
GAME_COMMON_TYPES(GAME_FAMILY_MATCHES)
GAME_TANK_SHELL_TYPES(GAME_FAMILY_MATCHES)
GAME_ARTILLERY_SHELL_TYPES(GAME_FAMILY_MATCHES)
GAME_BALLISTIC_MISSILE_TYPES(GAME_FAMILY_MATCHES)
GAME_GUIDED_MISSILE_TYPES(GAME_FAMILY_MATCHES)
GAME_LASER_TYPES(GAME_FAMILY_MATCHES)
GAME_HEAVY_SHELL_TYPES(GAME_FAMILY_MATCHES)
GAME_KONG_FU_TYPES(GAME_FAMILY_MATCHES)
#undef GAME_FAMILY_MATCHES
static_assert(EnumMembers<CommonType>().size() + EnumMembers<TankShellType>().size() +
                      EnumMembers<ArtilleryShellType>().size() + EnumMembers<BallisticMissileType>().size() +
                      EnumMembers<GuidedMissileType>().size() + EnumMembers<LaserType>().size() +
                      EnumMembers<HeavyShellType>().size() + EnumMembers<KongFuType>().size() ==
                  EnumMembers<ExplosionObjectType>().size(),
              "the families hold exactly the members of ExplosionObjectType");
}  // namespace explosion_families_check

}  // namespace game
