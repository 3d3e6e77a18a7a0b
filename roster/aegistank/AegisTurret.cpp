/*
 * Fires the mortar salvo as one coroutine: unfold the turret, wait, fire the barrels in turn, then
 * rest the guns and fold back. FireMortarAt fixes the bearing and disables fireCD before starting
 * it, while the garage show starts the same salvo with fireCD untouched. That flag also tells the
 * aiming code which direction to use, and startKeepDir makes the late update hold the guns on it
 * between shots.
 */
#include "roster/aegistank/AegisTurret.h"

#include <algorithm>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "framework/core/Config.h"

namespace game {
void AegisTurret::Start() {
    BaseTurret::Start();
    FindParts();
    // The rest poses are taken before any salvo has aimed the guns; RestMortarGuns returns to
    // them.
    if (mortarGunLeft) leftRest_ = mortarGunLeft->localRotation();
    if (mortarGunRight) rightRest_ = mortarGunRight->localRotation();
}

void AegisTurret::FindParts() {
    if (!rotateTurretAni.ani) rotateTurretAni.ani = rotateTurretAnimation;
    if (!closeGunAni.ani) closeGunAni.ani = closeGunAnimation;
}

float AegisTurret::AnimationsLength() {
    FindParts();
    const float a = rotateTurretAni.ani ? rotateTurretAni.Length() : 0.0f;
    const float b = closeGunAni.ani ? closeGunAni.Length() : 0.0f;
    // The longer of the two, so waiting this long lets both animations finish.
    return std::max(a, b);
}

float AegisTurret::SalvoLength() {
    // Unfolding and folding each take one length, and an interval follows every shot, the last
    // included. For instance, 1 s animations, a 0.5 s delay and 4 shots at 0.2 s give 2 + 0.5 +
    // 0.8 = 3.3 s.
    return 2 * AnimationsLength() + mortarStartDelay + mortarInterval * static_cast<float>(totalFireCount);
}

void AegisTurret::FireMortarAt(const engine::Vector3& p) {
    relativePos = p - transform().position();
    // A level unit vector plus up gives a 45 degree elevation whatever the distance: relativePos
    // (3, -1, 4) becomes (0.6, 1, 0.8) * 5 = (3, 5, 4). The distance is lost here, so the aimed
    // point sets only the bearing.
    relativeDir = (engine::Vector3(relativePos.x, 0, relativePos.z).normalized() + engine::Vector3::up) * 5.0f;
    fireCD.SetEnable(false);
    RotateTurretTowards(relativeDir);
    SetLockDir(transform().forward());
    StartCoroutine(Salvo());
}

void AegisTurret::ShowFireMortarFX() { StartCoroutine(Salvo()); }

void AegisTurret::PlayMortarAudio() {
    if (engine::AudioSource* s = openCloseMortarAudio.get()) s->Play();
}

engine::Routine AegisTurret::Salvo() {
    FindParts();
    const float length = AnimationsLength();
    if (rotateTurretAni.ani) rotateTurretAni.PlayForward();
    if (closeGunAni.ani) closeGunAni.PlayForward();
    PlayMortarAudio();
    co_await engine::WaitForSeconds{length};

    startKeepDir = true;
    co_await engine::WaitForSeconds{mortarStartDelay};
    for (int i = 0; i < totalFireCount; ++i) {
        // Aimed again right before the muzzle is read, since the shell takes its position and
        // direction from it.
        MakeMortarGunToRightDir();
        // Even shots leave the right barrel and odd ones the left, starting on the right.
        const bool right = i % 2 == 0;
        engine::Transform* origin = (right ? mortarOrigionRight : mortarOrigionLeft).get();
        if (BaseFX* fx = (right ? rightMortarFireFX : leftMortarFireFX).get()) fx->StartFX();
        // Without a muzzle the shot makes no shell, but the interval still passes, so the salvo
        // keeps its length.
        if (origin) {
            const ShellCommand cmd(NetFrame::TurretDelayedFrame(), origin->position(),
                                   origin->forward() * Config::MortarShellSpeed());
            SetExplosionObjectCommand(ExplosionObjectType::AegisMortar, Xtension::GetMsgBytes(cmd), mortarDamage);
        }
        co_await engine::WaitForSeconds{mortarInterval};
    }

    // Rested before folding, which also stops the late update from aiming the guns during the
    // animation.
    RestMortarGuns();
    if (rotateTurretAni.ani) rotateTurretAni.PlayBack();
    if (closeGunAni.ani) closeGunAni.PlayBack();
    PlayMortarAudio();
    co_await engine::WaitForSeconds{length};
    fireCD.SetEnable(true);
}

void AegisTurret::MakeMortarGunToRightDir() {
    if (!tankTrans) {
        if (NetTankBody* body = tankBody.get()) tankTrans = &body->transform();
    }
    engine::Vector3 a;
    // Enabled means no aimed salvo is running, so the guns point halfway between the hull's
    // forward and up.
    if (fireCD.Enable()) {
        const engine::Transform& t = tankTrans ? *tankTrans : transform();
        a = (t.forward() + t.up()).normalized();
    } else {
        // On a tilted hull the stored direction may fall below the turret's own plane; the guns
        // then point straight forward instead of into the hull.
        a = engine::Vector3::Dot(relativeDir, transform().up()) < 0 ? transform().forward() : relativeDir.normalized();
    }
    // Crossing the aim with the turret's right gives an up vector square to the barrel: forward
    // crossed with right is up, so the guns do not roll.
    const engine::Vector3 up = engine::Vector3::Cross(a, transform().right()).normalized();
    const engine::Quaternion look = engine::Quaternion::LookRotation(a, up);
    if (mortarGunLeft) mortarGunLeft->SetRotation(look);
    if (mortarGunRight) mortarGunRight->SetRotation(look);
}

void AegisTurret::RestMortarGuns() {
    // Cleared first, or the next late update would turn the guns away from their rest pose.
    startKeepDir = false;
    if (mortarGunLeft) mortarGunLeft->SetLocalRotation(leftRest_);
    if (mortarGunRight) mortarGunRight->SetLocalRotation(rightRest_);
}

void AegisTurret::MLateUpdate() {
    BaseTurret::MLateUpdate();
    // Runs after the base turret's late update, so the guns are aimed from the turret's final pose
    // of that step.
    if (startKeepDir) MakeMortarGunToRightDir();
}

void AegisTurret::OnRemoveFromTankBody() {
    // Removal may come in mid-salvo, so firing, guns and animations are put back at once instead
    // of being played back.
    fireCD.SetEnable(true);
    RestMortarGuns();
    FindParts();
    if (rotateTurretAni.ani) rotateTurretAni.ResetToStart();
    if (closeGunAni.ani) closeGunAni.ResetToStart();
}

void AegisTurret::OnDead() {
    BaseTurret::OnDead();
    FindParts();
    // Stopped where they are and not reset, so a dead turret keeps the pose it had.
    if (engine::Animation* a = rotateTurretAni.ani.get()) a->Stop();
    if (engine::Animation* a = closeGunAni.ani.get()) a->Stop();
    startKeepDir = false;
}

void RegisterAegisTurretTypes() {
    AegisTurret::Fields(engine::ComponentRegistry::Register<AegisTurret>("AegisTurret"));
}

}  // namespace game
