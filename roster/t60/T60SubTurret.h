#pragma once
// One of the T60's four small guns, one per quadrant of the hull. It turns
// only within its quadrant (a target outside it is fired at along the
// nearer edge) and pitches its gun between 16.7 degrees up and 26.6 down.
// The server fires its shell and tells every peer, stamped with a frame,
// to turn and flash it; the flash swings the hull by the shot's recoil.
// Aiming is done in the frame of the sub-turret's parent.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

class BaseFX;
class T60Turret;

class T60SubTurret : public engine::Behaviour {
public:
    static constexpr float FMulti = 2;   // the muzzle's share of the recoil arm
    static constexpr float RMulti = 30;  // degrees of hull yaw per unit of recoil moment

    void Start() override;

    // server
    // Aims at a world target and fires.
    void RequestFireAt(const engine::Vector3& target);
    // Tells every peer to show the shot, then fires the shell.
    void FireAt(const engine::Vector3& relativePos);
    // every peer: the turn, the flash and the recoil
    void TurretFX(const engine::Vector3& relativePos);
    void RotateSubTurretAndGun(const engine::Vector3& relativePos);
    // The hull's yaw for a shot along the muzzle as it stands now, degrees.
    float RecoilYaw();

    T60Turret* Turret();

    // template
    int32_t turretID = 0;  // 0 front-right, 1 front-left, 2 back-left, 3 back-right
    engine::Handle<engine::Transform> gunRoot;
    engine::Handle<engine::Transform> shellOriginRoot;
    engine::Handle<BaseFX> baseFX;

    // the quadrant, in the parent's frame
    engine::Vector3 leftLimitVec;
    engine::Vector3 rightLimitVec;
    engine::Vector3 limitMiddleVec;
    float threshold = 0;
    engine::Vector3 upLimitVec;
    engine::Vector3 downLimitVec;

private:
    void InitLimits();

    engine::Handle<T60Turret> t60Turret_;
    bool limitsInited_ = false;
};

}  // namespace game
