/*
 * Carries the sphere skill from touch to command and keeps a target mark for the holder's missile.
 * A touch goes through ShieldRange::Request and SerFirstSkillControl passes the command on;
 * ExcuteFirstSkillCommand then starts the sphere and the hull's generator on matching timers.
 * Separately, two world events about commandable projectiles raise and clear the mark, each
 * filtered by the projectile's damage source.
 */
#include "roster/t31/T31Tank.h"

#include "combat/projectiles/BallisticMissile.h"
#include "combat/projectiles/CommandAbleExplosionObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t31/T31SphereShield.h"
#include "roster/t31/T31Turret.h"

namespace game {
void T31Tank::Start() {
    SingleSkillTankBody::Start();
    if (!shieldGeneratorAni.ani) shieldGeneratorAni.ani = shieldGeneratorAnimation;
    // Elsewhere than on the holding peer nothing is subscribed and the mark stays unused.
    if (!IsHoldedObject()) return;
    engine::World& world = entity().world();
    launched_ = CommandAbleExplosionObject::onCommandableObjectInit(world).Subscribe(
        [this](CommandAbleExplosionObject& p) { OnProjectileLaunched(p); });
    exploded_ = CommandAbleExplosionObject::onCommandableObjectExplod(world).Subscribe(
        [this](CommandAbleExplosionObject& p) { OnProjectileExploded(p); });
}

void T31Tank::OnDestroy() {
    // The handlers capture this, so they must not outlive the tank; both subscriptions are dropped
    // before the base tears down.
    launched_ = {};
    exploded_ = {};
    SingleSkillTankBody::OnDestroy();
}

void T31Tank::OnProjectileLaunched(CommandAbleExplosionObject& p) {
    auto* missile = dynamic_cast<BallisticMissile*>(&p);
    // Other tanks' projectiles raise the same event, and only a ballistic missile has the
    // targetPos needed below.
    if (!missile || p.syncedDamSource() != &entity()) return;
    markShown = true;
    markTargetPos = missile->targetPos;
    onPutMarkTo.Invoke(markTargetPos);
}

void T31Tank::OnProjectileExploded(CommandAbleExplosionObject& p) {
    // There is no missile test here, so any commandable projectile of this tank clears the mark
    // when it explodes.
    if (p.syncedDamSource() != &entity()) return;
    markShown = false;
    onGetBackMark.Invoke();
}

// The search only finds a sphere seated below the tank. The handle kept from it is what still
// reaches the sphere after it has detached.
T31SphereShield* T31Tank::Shield() {
    if (!shield) shield = GetComponentInChildren<T31SphereShield>(true);
    return shield.get();
}

void T31Tank::OnDead() {
    SingleSkillTankBody::OnDead();
    // A sphere that stands in the world is no longer below the tank, so the
    // death message does not reach it.
    if (T31SphereShield* s = Shield()) s->OnDead();
}

void T31Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    ShieldRange::Request(*this, touchPos, MaxShieldRange);
}

void T31Tank::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    ShieldRange::PassOn(*this, bytes, f, MaxShieldRange);
}

void T31Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    const ShieldCommand cmd = ShieldRange::Read(bytes);
    if (T31SphereShield* s = Shield()) s->OpenAegisShield(cmd.point, shieldDuration, goToAniTime);
    // 0.5 + 3 = 3.5 s, the moment at which the sphere closes.
    RunGenerator(goToAniTime + shieldDuration);
}

void T31Tank::SetSkill1Property(int level) { SetSkill1CDByLevel(level); }

void T31Tank::RunGenerator(float after) {
    // The clip is optional; the cap sound plays with or without it, on opening and on closing.
    if (shieldGeneratorAni.ani) shieldGeneratorAni.PlayForward();
    PlayCapSound();
    StartCoroutine(CloseGeneratorAfter(after));
}

engine::Routine T31Tank::CloseGeneratorAfter(float after) {
    co_await engine::WaitForSeconds{after};
    if (shieldGeneratorAni.ani) shieldGeneratorAni.PlayBack();
    PlayCapSound();
}

void T31Tank::PlayCapSound() {
    if (engine::AudioSource* s = openCapSound.get()) s->Play();
}

void T31Tank::ShowTransformFX() {
    // Ignores a repeated call while the flag is set, which would otherwise start a second set of
    // timers.
    if (showingTransform) return;
    showingTransform = true;
    RunGenerator(goToAniTime + shieldDuration);
    if (auto* t31 = dynamic_cast<T31Turret*>(turret.get())) t31->ShowTransFX();
    // The launcher starts down at 3 s and the generator closes at 3.5 s, both inside the 5 s show.
    SetShowedAfterSecond(kShowDuration);
}

void T31Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    if (shieldGeneratorAni.ani) shieldGeneratorAni.ResetToStart();
}

void RegisterT31TankTypes() { T31Tank::Fields(engine::ComponentRegistry::Register<T31Tank>("T31Tank")); }

}  // namespace game
