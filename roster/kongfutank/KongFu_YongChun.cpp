/*
 * Maps key strings to combo routines and plays them, the base attack and the opening punch as
 * coroutines that alternate waits with damage calls. The opening punch starts key listening, and a
 * confirmed combo runs its entry from comboDic. The base attack ends in SetIdle, while the opening
 * punch and the combos end in CheckContinueCombo. The waits set the rhythm of the punches, so
 * durations passed to the movement and defence calls have to be kept in step with them.
 */
#include "roster/kongfutank/KongFu_YongChun.h"

#include "combat/fx/BaseFX.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "roster/kongfutank/PunchFXController.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/kongfutank/KongFuTank.h"
#include "roster/kongfutank/KongFuTankTurret.h"
#include "roster/kongfutank/YongChunListenBridge.h"

namespace game {
namespace {

using C = KongFuPunchColor;
using S = KongFuPunchFXSize;

}  // namespace

void KongFu_YongChun::AddKongFuComboFn() {
    using Fn = engine::Routine (KongFu_YongChun::*)(engine::Vector3);
    // ComboName builds the dictionary key from the digits; the garage show passes the same name to
    // PlayerAni, so a renamed entry affects both uses.
    const std::pair<const char*, Fn> table[] = {
        {"1313", &KongFu_YongChun::Combo_1313},     {"1213", &KongFu_YongChun::Combo_1213},
        {"23", &KongFu_YongChun::Combo_23},         {"013", &KongFu_YongChun::Combo_013},
        {"213", &KongFu_YongChun::Combo_213},       {"123", &KongFu_YongChun::Combo_123},
        {"203", &KongFu_YongChun::Combo_203},       {"12", &KongFu_YongChun::Combo_12},
        {"02", &KongFu_YongChun::Combo_02},         {"021", &KongFu_YongChun::Combo_021},
        {"031", &KongFu_YongChun::Combo_031},       {"1212", &KongFu_YongChun::Combo_1212},
        {"213213", &KongFu_YongChun::Combo_213213},
    };
    for (const auto& entry : table) {
        const auto fn = entry.second;  // a structured binding cannot be captured by every compiler we build with
        // The routines take the target by value because a coroutine outlives this call: a
        // reference to t could dangle after the first wait.
        comboDic[ComboName(entry.first)] = [this, fn](const engine::Vector3& t) { Run((this->*fn)(t)); };
    }
}

void KongFu_YongChun::Aim(const engine::Vector3& target) {
    if (kongFuTurret) kongFuTurret->KongFuControlTurretRotation(target);
}

// ---------------------------------------------------------------- base attack and opening punch

void KongFu_YongChun::BaseAttack() {
    State = KongFuState::Punch;
    Run(BaseAttackRoutine());
    PlayerAni("punch");
}

engine::Routine KongFu_YongChun::BaseAttackRoutine() {
    co_await engine::WaitForFixedUpdate{};
    co_await Wait(0.1665f);
    for (int i = 0; i < 3; ++i) {
        DoNormalDamage(S::Normal, C::White, 1);
        co_await Wait(0.2f);
    }
    SetIdle();
}

void KongFu_YongChun::ComboStartingPunch(const engine::Vector3& point) {
    State = KongFuState::ComboMode;
    ControlFrontCollider(true);
    // Listening opens before the routine starts, so keys can be entered while the opening punches
    // are still landing.
    SetListenComboKey(true);
    if (kongFuTank) kongFuTank->SetAddEnergyValue();
    Run(ComboStartingPunchRoutine(point));
    PlayerAni("combo_start_punch");
}

engine::Routine KongFu_YongChun::ComboStartingPunchRoutine(engine::Vector3 point) {
    Aim(point);
    SetMoveDir(point);
    SetPunchTriggerBound(S::Wide);
    SetDefense(0.6f, 1.666f);
    co_await engine::WaitForFixedUpdate{};
    moving = true;
    // The 1.665 equals the sum of the waits below: 0.266 + 0.366 + 0.433 + 0.4 + 0.2. Combo_1213
    // (1.732) and Combo_23 (1.5) follow the same rule, so a changed wait needs the matching change
    // here.
    SetSpeedByTargetPos(point, 1.665f, 0.4f, 1.2f);
    SetDestroyShells = true;
    co_await Wait(0.266f);
    for (float w : {0.366f, 0.433f, 0.4f, 0.2f}) {
        DoComboDamage(S::Wide, C::White, 0.2f);
        co_await Wait(w);
    }
    CheckContinueCombo();
}

// ---------------------------------------------------------------- the combos

engine::Routine KongFu_YongChun::Combo_1313(engine::Vector3 target) {
    Aim(target);
    moving = true;
    SetDestroyShells = true;
    co_await engine::WaitForFixedUpdate{};
    co_await Wait(0.1665f);
    DoComboDamage(S::Normal, C::Red, 0.8f);
    co_await Wait(0.2f);
    DoComboDamage(S::Normal, C::Red, 0.8f);
    SetSpeedMulti(1.2f);
    co_await Wait(0.1665f);
    DoComboDamage(S::Normal, C::Red, 0.8f);
    co_await Wait(0.1665f);
    for (int i = 0; i < 3; ++i) {
        DoComboDamage(S::Normal, C::Red, 0.8f);
        co_await Wait(0.1333f);
    }
    DoComboDamage(S::Normal, C::Red, 0.6f);
    SetSpeedMulti(1.5f);
    co_await Wait(0.1f);
    for (int i = 0; i < 9; ++i) {
        DoComboDamage(S::Normal, C::Red, 0.6f);
        co_await Wait(0.1f);
    }
    CheckContinueCombo();
}

engine::Routine KongFu_YongChun::Combo_1213(engine::Vector3 target) {
    Aim(target);
    moving = true;
    SetPunchTriggerBound(S::Wide);
    SetDestroyShells = true;
    SetSpeedByTargetPos(target, 1.732f, 0.4f, 0.8f);
    co_await Wait(0.333f);
    DoComboDamage(S::Wide, C::Red, 1);
    co_await Wait(0.533f);
    DoComboDamage(S::Wide, C::Red, 1);
    co_await Wait(0.466f);
    DoComboDamage(S::Wide, C::Red, 3);
    co_await Wait(0.4f);
    CheckContinueCombo();
}

engine::Routine KongFu_YongChun::Combo_23(engine::Vector3 target) {
    Aim(target);
    moving = true;
    SetPunchTriggerBound(S::Long);
    SetSpeedByTargetPos(target, 1.5f, 0.4f, 0.8f);
    SetDestroyShells = true;
    co_await Wait(0.2f);
    for (float w : {0.4f, 0.5f, 0.4f}) {
        DoComboDamage(S::Long, C::Red, 0.3f, true);
        co_await Wait(w);
    }
    CheckContinueCombo();
}

// The callers differ only in timing and debuff. With Combo_013's 0.2 and 0.5333 the punches land
// at 0.2 and 0.7333 s, and the chain goes on at 1.1333 s.
engine::Routine KongFu_YongChun::DebuffCombo(engine::Vector3 target, float opening, float between, KongFuBuff buff) {
    Aim(target);
    SetPunchTriggerBound(S::Wide);
    co_await Wait(opening);
    DoComboDamage(S::Wide, C::Yellow, 0.5f);
    AddBuff(buff);
    // Enlarged before the wait, so the volume already has its new size for the whole gap before
    // the second punch.
    SetPunchTriggerBound(S::LongWide);
    co_await Wait(between);
    DoComboDamage(S::LongWide, C::Yellow, 1);
    AddBuff(buff);
    co_await Wait(0.4f);
    CheckContinueCombo();
}

// Not a coroutine itself: it returns DebuffCombo's routine, which holds its own copies of the
// arguments.
engine::Routine KongFu_YongChun::Combo_013(engine::Vector3 target) {
    return DebuffCombo(target, 0.2f, 0.5333f, KongFuBuff::SpeedDown);
}

engine::Routine KongFu_YongChun::Combo_213(engine::Vector3 target) {
    return DebuffCombo(target, 0.2f, 0.9f, KongFuBuff::ApplyRotateLimit);
}

engine::Routine KongFu_YongChun::Combo_123(engine::Vector3 target) {
    return DebuffCombo(target, 0.3f, 0.9f, KongFuBuff::ApplyFireLimit);
}

// The height difference is dropped and y is set after normalising, so distance does not matter: a
// target 5 or 50 units away gives 14 horizontally and 1.2 * 14 = 16.8 upward.
engine::Vector3 KongFu_YongChun::JumpVelocity(const engine::Vector3& target) const {
    const engine::Vector3 from = kongFuTank ? kongFuTank->transform().position() : transform().position();
    engine::Vector3 v(target.x - from.x, 0, target.z - from.z);
    v = v.normalized();
    v.y = 1.2f;
    return v * 14.0f;
}

engine::Routine KongFu_YongChun::Combo_203(engine::Vector3 target) {
    Aim(target);
    co_await Wait(0.4f);
    moving = true;
    SetSpeedMulti(0.2f);
    DoComboDamage(S::Normal, C::Blue, 1);
    co_await Wait(0.4f);
    Jump(JumpVelocity(target));
    moving = false;
    co_await Wait(0.4f);
    DoComboDamage(S::Normal, C::Blue, 2);
    co_await Wait(0.4f);
    CheckContinueCombo();
}

// Deals no punch and ignores the target; the listen bridge is set at 0.4 s, together with the
// effect.
engine::Routine KongFu_YongChun::Combo_12(engine::Vector3) {
    co_await Wait(0.4f);
    if (kongFuTank) YongChunListenBridgeController::KongFuTankSetListenBridge(*kongFuTank);
    PlayPunchFX(S::ShortWide, C::Blue);
    co_await Wait(0.8f);
    CheckContinueCombo();
}

engine::Routine KongFu_YongChun::Combo_02(engine::Vector3 target) {
    Aim(target);
    SetListenOnGetDamage = true;
    // Zeroed at the start so that hits counted earlier cannot strengthen this combo's last punch.
    onGotDamageTimes = 0;
    SetDefense(0.2f, 2);
    co_await Wait(0.4f);
    DoComboDamage(S::Normal, C::Blue, 0.5f);
    co_await Wait(0.4f);
    DoComboDamage(S::Normal, C::Blue, 0.5f);
    SetPunchTriggerBound(S::LongWide);
    co_await Wait(0.4f);
    // The factor is the hit count reached 1.2 s in, with a floor of 1: no hits give 1, four hits
    // give 4.
    DoComboDamage(S::LongWide, C::Blue, static_cast<float>(onGotDamageTimes < 1 ? 1 : onGotDamageTimes));
    co_await Wait(0.4f);
    onGotDamageTimes = 0;
    CheckContinueCombo();
}

engine::Routine KongFu_YongChun::Combo_021(engine::Vector3) {
    SetDefense(0, 2.2f);
    if (kongFuTank) kongFuTank->legAniCtrl.PlayForward();
    co_await Wait(0.4f);
    PlayPunchFX(S::ShortWide, C::Green);
    co_await Wait(1);
    if (kongFuTank) kongFuTank->legAniCtrl.PlayBack();
    CheckContinueCombo();
}

engine::Routine KongFu_YongChun::Combo_031(engine::Vector3) {
    // The casts keep the division fractional. Health 61 of 100 gives 0.2; 60 of 100 is not above
    // the limit and gives -0.6. The fraction is read once, so later health changes do not alter
    // the factor.
    if (KongFuTank* t = kongFuTank.get())
        SetDefense(GuardFactor(static_cast<float>(t->CurrentHealth()) / static_cast<float>(t->maxHealth())), 2);
    co_await Wait(0.4f);
    PlayPunchFX(S::ShortWide, C::Green);
    co_await Wait(0.8f);
    CheckContinueCombo();
}

engine::Routine KongFu_YongChun::Combo_1212(engine::Vector3) {
    co_await Wait(0.6f);
    for (int i = 0; i < 2; ++i) {
        // Only the server changes health, while the effect plays on any peer running the routine.
        // The cast truncates: a damage of 101 heals 60, once at 0.6 s and again at 1.6 s.
        if (kongFuTurret && kongFuTank && kongFuTank->isServer())
            AddHealth(static_cast<int>(static_cast<float>(kongFuTurret->kongFuDamage.damage) * 0.6f));
        PlayPunchFX(S::ShortWide, C::Green);
        co_await Wait(1);
    }
    CheckContinueCombo();
}

// Twenty punches over about 4.17 s, with factors that add up to 21. They go through
// DoSuperModeDamage, not the DoComboDamage of the other combos.
engine::Routine KongFu_YongChun::Combo_213213(engine::Vector3 target) {
    Aim(target);
    SetDestroyShells = true;
    SetSpeedMulti(1.2f);
    SetDefense(0.6f, 5);
    co_await Wait(0.1667f);
    const float first[] = {0.1667f, 0.1333f, 0.1f, 0.1f, 0.1f};
    for (float w : first) {
        DoSuperModeDamage(S::Normal, C::White, 1);
        co_await Wait(w);
    }
    // The last punch of the run stands outside the loop so that the volume can change right after
    // it, before the next wait.
    DoSuperModeDamage(S::Normal, C::White, 1);
    SetPunchTriggerBound(S::Wide);
    co_await Wait(0.1333f);
    DoSuperModeDamage(S::Wide, C::White, 0.5f);
    co_await Wait(0.2334f);
    DoSuperModeDamage(S::Wide, C::White, 0.5f);
    SetPunchTriggerBound(S::Normal);
    co_await Wait(0.4666f);
    const float third[] = {0.3333f, 0.1334f, 0.1f, 0.1f, 0.1f, 0.1666f};
    for (float w : third) {
        DoSuperModeDamage(S::Normal, C::White, 1);
        co_await Wait(w);
    }
    DoSuperModeDamage(S::Normal, C::White, 1);
    SetPunchTriggerBound(S::LongWide);
    co_await Wait(0.2666f);
    DoSuperModeDamage(S::LongWide, C::White, 1);
    AddBuff(KongFuBuff::ApplyRotateLimit);
    co_await Wait(0.3334f);
    DoSuperModeDamage(S::LongWide, C::White, 1);
    co_await Wait(0.3334f);
    DoSuperModeDamage(S::LongWide, C::White, 1);
    co_await Wait(0.5f);
    DoSuperModeDamage(S::LongWide, C::White, 1);
    SetPunchTriggerBound(S::Long);
    co_await Wait(0.2f);
    DoSuperModeDamage(S::Long, C::White, 3);
    // The waits end at about 4.17 s, before the 5 given to SetDefense, so the defence is withdrawn
    // here and does not carry over into what follows.
    RemoveDefense();
    CheckContinueCombo();
}

// ---------------------------------------------------------------- garage show

void KongFu_YongChun::ShowTransFX() {
    // The routine below starts at once and first punches at 0.1667 s, so the animation, delayed by
    // 0.1 s, is already running by then. The target is a point 3 units ahead, as the show has no
    // touched point.
    DelayAction(kShowSeconds, [this] { PlayerAni(ComboName("213213")); });
    Run(Combo_213213(transform().position() + transform().forward() * 3.0f));
}

void KongFu_YongChun::ResetTransFX() { PlayerAni("idle"); }

void RegisterKongFu_YongChunTypes() {
    engine::ComponentRegistry::Register<KongFu_YongChun>("KongFu_YongChun")
        .Field("boxCollider", &BaseKongFu::boxCollider)
        .Field("punchFXCtrl", &BaseKongFu::punchFXCtrl)
        .Field("riotFX", &BaseKongFu::riotFX);
}

}  // namespace game
