#pragma once
// The id of every projectile and shell kind: the members of the eight weapon
// families under one enumeration (values 1 to 15 are the skill weapons; the
// others lie in their family's thousand, the hundreds digit giving the tier).
// The numbers travel in every protocol; never renumber.
#include <cstdint>
#include <string_view>

#include "vocab/EnumText.h"

namespace game {

#define GAME_EXPLOSION_OBJECT_TYPES(X) \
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
    X(FerdinandeShell, 15) \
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
    X(SHIELD_BOOST_S, 1305) \
    X(SAS, 2000) \
    X(HE_AS, 2100) \
    X(AP_AS, 2101) \
    X(HUNTER_AS, 2200) \
    X(CLUSTER_AS, 2300) \
    X(SBM, 3000) \
    X(HE_BM, 3100) \
    X(AP_BM, 3101) \
    X(HIGH_BM, 3200) \
    X(CLUSTER_BM, 3300) \
    X(L_BM, 3301) \
    X(SHIELD_BOOST_BM, 3302) \
    X(SGM, 4000) \
    X(HE_GM, 4100) \
    X(AP_GM, 4101) \
    X(RC_S_GM, 4150) \
    X(RC_HE_GM, 4250) \
    X(RC_AP_GM, 4251) \
    X(HE_AIR_GM, 4300) \
    X(L_GM, 4301) \
    X(SL, 5000) \
    X(AP_L, 5200) \
    X(NANO_L, 5300) \
    X(VAMPIRE_L, 5301) \
    X(HSS, 6000) \
    X(HE_HS, 6100) \
    X(AP_HS, 6101) \
    X(LITE_HS, 6200) \
    X(KF_YONGCHUN_DORVAN, 7300)

enum class ExplosionObjectType : int32_t {
#define GAME_EXPLOSION_OBJECT_MEMBER(name, value) name = value,
    GAME_EXPLOSION_OBJECT_TYPES(GAME_EXPLOSION_OBJECT_MEMBER)
#undef GAME_EXPLOSION_OBJECT_MEMBER
};

// The member's name; empty for a value without one.
constexpr std::string_view ExplosionObjectTypeName(ExplosionObjectType type) {
    switch (type) {
#define GAME_EXPLOSION_OBJECT_CASE(name, value) \
    case ExplosionObjectType::name: return #name;
        GAME_EXPLOSION_OBJECT_TYPES(GAME_EXPLOSION_OBJECT_CASE)
#undef GAME_EXPLOSION_OBJECT_CASE
    }
    return {};
}

// Names and numbers both ways (EnumName, ParseEnum).
GAME_ENUM_TRAITS(ExplosionObjectType, GAME_EXPLOSION_OBJECT_TYPES)

}  // namespace game
