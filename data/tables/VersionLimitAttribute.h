#pragma once
// Marks on members of the shared enumerations, kept as tables beside the
// enumerations since C++ members carry no attributes.
//
// VersionLimitAttribute: the lowest client version ("a.b.c") that may use a
// tank or a shell; older clients hide it. GiftBoxGetNeedUnlockAttribute: the
// shell can be won from a gift box only after the player has bought it once
// in the store.
#include <optional>
#include <string_view>

#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"

namespace game {

class VersionLimitAttribute {
public:
    std::string_view limitVersion;

    // None for a member without the mark.
    static constexpr std::optional<VersionLimitAttribute> Of(TankType type) {
        switch (type) {
            case TankType::KongFuTank: return VersionLimitAttribute{"1.4.0"};
            default: return std::nullopt;
        }
    }
    static constexpr std::optional<VersionLimitAttribute> Of(ExplosionObjectType type) {
        switch (type) {
            case ExplosionObjectType::HUNTER_AS:
            case ExplosionObjectType::AP_L: return VersionLimitAttribute{"1.7.0"};
            case ExplosionObjectType::HIGH_BM:
            case ExplosionObjectType::LITE_HS:
            case ExplosionObjectType::KF_YONGCHUN_DORVAN: return VersionLimitAttribute{"1.4.0"};
            default: return std::nullopt;
        }
    }
};

class GiftBoxGetNeedUnlockAttribute {
public:
    static constexpr bool IsDefined(ExplosionObjectType type) {
        switch (type) {
            case ExplosionObjectType::VAMPIRE:
            case ExplosionObjectType::SHIELD_BOOST_S:
            case ExplosionObjectType::CLUSTER_AS:
            case ExplosionObjectType::CLUSTER_BM:
            case ExplosionObjectType::L_BM:
            case ExplosionObjectType::SHIELD_BOOST_BM:
            case ExplosionObjectType::L_GM:
            case ExplosionObjectType::VAMPIRE_L: return true;
            default: return false;
        }
    }
};

}  // namespace game
