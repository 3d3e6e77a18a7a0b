/*
 * Runs a tank's combo chain and deals its punches. On the holder, stick directions become keys,
 * and ConfirmCombo checks them and queues the result in waitActivateCombo; on other peers
 * RemoteSetCombo queues it. CheckContinueCombo takes the queued combo, looks it up in comboDic and
 * either runs it or returns the chain to idle. The trigger callbacks keep enteredTanksDic, which
 * the damage and debuff methods read, while MUpdate applies the movement and shell destruction
 * that are switched on. Hull and panel operations do nothing without the tank found in Awake.
 */
#include "roster/kongfutank/BaseKongFu.h"

#include <algorithm>
#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/life/BuffActions.h"
#include "combat/life/Damage.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/projectiles/IConstruct_QuadObject.h"
#include "combat/projectiles/IShell.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "netcode/roles/NetworkServer.h"
#include "roster/kongfutank/KongFuTank.h"
#include "roster/kongfutank/KongFuTankTurret.h"
#include "roster/kongfutank/PunchFXController.h"

namespace game {

KongFuComboEvents& BaseKongFu::Events(engine::World& world) {
    return engine::WorldLocal<KongFuComboEvents, struct KongFuComboEventsTag>::In(world);
}

// Null wherever the tank is not the real holder, so callers test it and the chain runs there
// without touching the panel.
KongFuComboEvents* BaseKongFu::MyEvents() { return RealHolder() ? &Events(entity().world()) : nullptr; }

bool BaseKongFu::RealHolder() const { return kongFuTank && kongFuTank->IsRealHolderObject(); }

// ---------------------------------------------------------------- life

void BaseKongFu::Awake() {
    BaseBehaviour::Awake();
    kongFuTurret = GetComponentInParent<KongFuTankTurret>(true);
    if (kongFuTurret) kongFuTank = dynamic_cast<KongFuTank*>(kongFuTurret->TankBody());
    if (!kongFuTank) kongFuTank = GetComponentInParent<KongFuTank>(true);
    comboDic.clear();
    AddKongFuComboFn();
    if (KongFuTank* tank = kongFuTank.get()) {
        // Hits are counted only while SetListenOnGetDamage is on; CheckContinueCombo turns it off
        // again at each step.
        subs_.push_back(tank->onGetDamageFromEntity.Subscribe([this](engine::Entity*) {
            if (SetListenOnGetDamage) ++onGotDamageTimes;
        }));
        subs_.push_back(tank->onSetEnergyMode.Subscribe([this](bool on) { OnSetEnergyMode(on); }));
    }
}

void BaseKongFu::OnDestroy() {
    // The subscriptions capture this, so they go before the rest of the teardown.
    subs_.clear();
    Events(entity().world()).onKongFuHolderDead.Invoke();
    BaseBehaviour::OnDestroy();
}

void BaseKongFu::Run(engine::Routine r) { StartCoroutine(std::move(r)); }

void BaseKongFu::MUpdate() {
    if (moving && kongFuTank) kongFuTank->KongFuControlMove(moveDir);
    if (SetDestroyShells) CheckDestroyShells();
}

// ---------------------------------------------------------------- the volume

BaseTankBody* BaseKongFu::TankOf(engine::Collider& other) const {
    if (other.isTrigger()) return nullptr;
    engine::Rigidbody* body = other.attachedRigidbody();
    return body ? body->entity().GetComponent<BaseTankBody>() : nullptr;
}

void BaseKongFu::OnTriggerEnter(engine::Collider& other) {
    BaseTankBody* tank = TankOf(other);
    KongFuTank* own = kongFuTank.get();
    if (!tank || !own || tank == own || !own->IsRealHostile(tank)) return;
    for (auto& [t, n] : enteredTanksDic)
        if (t.get() == tank) {
            ++n;
            return;
        }
    enteredTanksDic.emplace_back(tank, 1);
}

void BaseKongFu::OnTriggerExit(engine::Collider& other) {
    BaseTankBody* tank = TankOf(other);
    if (!tank) return;
    for (auto it = enteredTanksDic.begin(); it != enteredTanksDic.end(); ++it) {
        if (it->first.get() != tank) continue;
        // The entry goes only with the tank's last collider: a count of 2 falls to 1 on the first
        // exit and is erased on the second.
        if (it->second <= 1) {
            enteredTanksDic.erase(it);
        } else {
            --it->second;
        }
        return;
    }
}

void BaseKongFu::CheckDestroyShells() {
    engine::BoxCollider* volume = boxCollider.get();
    if (!volume) return;
    const engine::Vector3 half = volume->size() * 0.5f;
    for (IShell* shell : FlyerExplosionObject::IShellPool()) {
        if (!shell || shell->Exploded() || shell->IsIdle()) continue;
        auto* box = dynamic_cast<engine::BoxCollider*>(shell->MyCollider());
        if (!box) continue;
        // The point tested is the centre of the shell's front face, taken to world space and then
        // into the volume's own space. A volume of size (2, 2, 4) has half (1, 1, 2), so a point
        // at offset (0.5, 0, 1.9) explodes the shell and one at z 2.1 does not.
        const engine::Vector3 front = box->center() + engine::Vector3(0, 0, box->size().z * 0.5f);
        const engine::Vector3 world = box->transform().TransformPoint(front);
        const engine::Vector3 p = volume->transform().InverseTransformPoint(world) - volume->center();
        if (std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z) shell->TriggerExplosion();
    }
}

// ---------------------------------------------------------------- keys and confirm

int BaseKongFu::KeyOf(engine::Vector2 dir) {
    // The index is the key: 0 up, 1 down, 2 left, 3 right. For (0.8, 0.6) the products are 0.6,
    // -0.6, -0.8 and 0.8, giving 3; (0.5, 0.5) ties up with right and the strict comparison keeps
    // 0.
    static const engine::Vector2 kDirs[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    int key = 0;
    float best = -10;
    for (int i = 0; i < 4; ++i) {
        const float d = dir.x * kDirs[i].x + dir.y * kDirs[i].y;
        if (d > best) {
            best = d;
            key = i;
        }
    }
    return key;
}

std::string BaseKongFu::KeysText(const std::vector<int>& keys) {
    std::string s;
    // Keys run from 0 to 3, so each takes one character and the text length equals the key count,
    // which the length checks rely on.
    for (int k : keys) s += static_cast<char>('0' + k);
    return s;
}

bool BaseKongFu::EnergyMode() const { return kongFuTank && kongFuTank->EnergyMode(); }

void BaseKongFu::OnTankMoveControl(engine::Vector2 dir) {
    const size_t limit = EnergyMode() ? SUPER_COMBO_COUNT : STANDARD_COMBO_COUNT;
    if (!listenComboKey || ComboConfirmed || comboKeyList.size() >= limit) return;
    AddToComboList(KeyOf(dir));
}

void BaseKongFu::AddToComboList(int key) {
    // A stick held in one direction gives one key, so no list has the same key twice in a row.
    if (!comboKeyList.empty() && comboKeyList.back() == key) return;
    comboKeyList.push_back(key);
    if (KongFuComboEvents* e = MyEvents()) e->onSetComboDirectKey.Invoke(comboKeyList);
}

bool BaseKongFu::AcceptsCombo(const std::string& keys, bool fromNetwork) const {
    if (State == KongFuState::SuperComboMode) return false;
    if (!comboDic.contains(ComboName(keys)) || keys == lastCombo) return false;
    // Short combos stop after three in a chain, while a longer one may still follow: with
    // comboTimes at 3, four keys are refused and six go on to the remaining tests.
    if (static_cast<int>(keys.size()) <= STANDARD_COMBO_COUNT && comboTimes >= MAX_COMBO_TIMES) return false;
    if (!fromNetwork) return true;
    const size_t limit = EnergyMode() ? SUPER_COMBO_COUNT : STANDARD_COMBO_COUNT;
    return keys.size() <= limit && State == KongFuState::ComboMode && waitActivateCombo.empty();
}

void BaseKongFu::ConfirmCombo(const engine::Vector3& tpos) {
    if (ComboConfirmed || State == KongFuState::SuperComboMode) return;
    // Set before the check, so a refused combo also uses up this step's one confirmation until
    // CheckContinueCombo clears it.
    ComboConfirmed = true;
    comboTargetPos = tpos;
    const std::string keys = KeysText(comboKeyList);
    const bool ok = AcceptsCombo(keys, false);
    if (ok) {
        ++comboTimes;
        waitActivateCombo = keys;
        if (kongFuTank) kongFuTank->HostSendComboToServer(keys, tpos);
    }
    if (KongFuComboEvents* e = MyEvents()) e->onSetConfirmCombo.Invoke(ok);
}

bool BaseKongFu::RemoteSetCombo(const std::string& keys, const engine::Vector3& pos) {
    waitActivateCombo = keys;
    comboTargetPos = pos;
    ++comboTimes;
    // An idle core has no running move to pick up the queued combo, so it starts here; in any
    // other state it waits for the next CheckContinueCombo.
    if (State == KongFuState::Idle) {
        State = static_cast<int>(keys.size()) > kSuperComboKeys ? KongFuState::SuperComboMode : KongFuState::ComboMode;
        CheckContinueCombo();
    }
    return true;
}

void BaseKongFu::SetListenComboKey(bool listen) {
    listenComboKey = listen;
    if (!listen) return;
    if (KongFuComboEvents* e = MyEvents()) e->onStartCombo.Invoke(*this);
}

// Ends one step of the chain and begins the next. The last combo's settings are reset before the
// new combo's function runs, because a later reset would wipe whatever speed, movement or shell
// destruction that function sets.
void BaseKongFu::CheckContinueCombo() {
    comboKeyList.clear();
    ComboConfirmed = false;
    moving = false;
    SetMoveDir(comboTargetPos);
    SetPunchTriggerBound(KongFuPunchFXSize::Normal);
    SetDestroyShells = false;
    if (kongFuTank) kongFuTank->SpeedMultiCtrl = 1;
    SetListenOnGetDamage = false;
    KongFuComboEvents* e = MyEvents();
    const auto it = comboDic.find(ComboName(waitActivateCombo));
    if (it != comboDic.end()) {
        ControlFrontCollider(true);
        it->second(comboTargetPos);
        PlayerAni(ComboName(waitActivateCombo));
        if (static_cast<int>(waitActivateCombo.size()) >= kSuperComboKeys) {
            State = KongFuState::SuperComboMode;
            listenComboKey = false;
            if (e) e->onFinishComboMode.Invoke();
        } else if (comboTimes < MAX_COMBO_TIMES || EnergyMode()) {
            // With comboTimes at 1 or 2 another short combo may follow. At 3 the keys stay open
            // only in energy mode, where a six-key combo can still pass AcceptsCombo.
            SetListenComboKey(true);
        } else {
            listenComboKey = false;
            if (e) e->onFinishComboMode.Invoke();
        }
    } else {
        ControlFrontCollider(false);
        // With no listed combo waiting the chain is over, and zeroing comboTimes below gives the
        // next chain its full three combos.
        State = KongFuState::Idle;
        listenComboKey = false;
        if (e) e->onFinishComboMode.Invoke();
        PlayerAni("idle");
        comboTimes = 0;
    }
    // Kept before the clear so the same keys cannot run twice in succession. When the chain ends
    // with nothing waiting this becomes empty, so the next chain may repeat the previous one's
    // last combo.
    lastCombo = waitActivateCombo;
    waitActivateCombo.clear();
}

void BaseKongFu::OnSetEnergyMode(bool on) {
    if (KongFuComboEvents* e = MyEvents()) e->onSetEnergyMode.Invoke(on);
    // The third combo closed the keys; energy mode coming on during it opens them again, since a
    // longer combo is now allowed.
    if (State == KongFuState::ComboMode && comboTimes == MAX_COMBO_TIMES) SetListenComboKey(true);
}

void BaseKongFu::OnHolderDead() {
    // Raised first, because MyEvents returns null once kongFuTank is cleared below.
    if (KongFuComboEvents* e = MyEvents()) e->onKongFuHolderDead.Invoke();
    StopAllCoroutines();
    State = KongFuState::Idle;
    kongFuTank = nullptr;
    moving = false;
}

void BaseKongFu::OnRemoveFromTankBody() { kongFuTank = nullptr; }

void BaseKongFu::OnPutOnOtherTankHead() { SetIdle(); }

// ---------------------------------------------------------------- punches

void BaseKongFu::DoNormalDamage(KongFuPunchFXSize size, KongFuPunchColor color, float m, bool percent) {
    if (kongFuTurret) DoDamage(kongFuTurret->shellDamage, size, color, m, percent);
}

void BaseKongFu::DoComboDamage(KongFuPunchFXSize size, KongFuPunchColor color, float m, bool percent) {
    if (kongFuTurret) DoDamage(kongFuTurret->kongFuDamage, size, color, m, percent);
}

void BaseKongFu::DoSuperModeDamage(KongFuPunchFXSize size, KongFuPunchColor color, float m, bool percent) {
    if (kongFuTurret) DoDamage(kongFuTurret->kongFuSuperModeDamage, size, color, m, percent);
}

// A percent punch takes a share of current health, but no less than 0.6 of the record's damage.
// With a record of 400 and a share of 0.3, health 1000 gives 300, which is kept, while health 500
// gives 150, which is raised to 240. A record of zero has no floor, which also avoids dividing by
// zero.
Damage BaseKongFu::PunchDamageFor(const Damage& dam, int32_t currentHealth, float multiOrPercent, bool percentDamage) {
    if (percentDamage) {
        Damage d = dam;
        d.damage = static_cast<int32_t>(static_cast<float>(currentHealth) * multiOrPercent);
        if (dam.damage != 0 && static_cast<float>(d.damage) / static_cast<float>(dam.damage) < MIN_PERCENT_DAMAGE_MULTI)
            d.damage = static_cast<int32_t>(static_cast<float>(dam.damage) * MIN_PERCENT_DAMAGE_MULTI);
        return d;
    }
    if (multiOrPercent != 1) return dam.Clone(multiOrPercent);
    return dam;
}

void BaseKongFu::DoDamage(const Damage& dam, KongFuPunchFXSize size, KongFuPunchColor color, float multiOrPercent,
                          bool percentDamage) {
    engine::Entity* source = kongFuTank ? &kongFuTank->entity() : nullptr;
    // The loop walks a copy because the live list is pruned inside it. A tank counts once here
    // however many of its colliders are in the volume.
    const auto targets = enteredTanksDic;
    for (const auto& [tank, count] : targets) {
        if (!tank) {
            std::erase_if(enteredTanksDic, [](const auto& e) { return !e.first; });
            continue;
        }
        tank->ImplementDamage(PunchDamageFor(dam, tank->CurrentHealth(), multiOrPercent, percentDamage), source);
    }
    PunchConstructBlocks();
    PlayPunchFX(size, color);
}

void BaseKongFu::PunchConstructBlocks() {
    const auto* server = entity().world().FindService<netcode::NetworkServer>();
    engine::BoxCollider* volume = boxCollider.get();
    if (!server || !server->active() || !volume) return;
    const engine::Transform& t = volume->transform();
    const engine::Vector3 origin = t.position();
    // The ray ends at the volume's front face, so the punch reaches no further. With centre z 1,
    // size z 2 and unit scale, it runs 2 units from the origin.
    const engine::Vector3 front = t.TransformPoint(volume->center() + engine::Vector3(0, 0, volume->size().z * 0.5f));
    const engine::Vector3 reach = front - origin;
    const float length = reach.magnitude();
    // A zero reach has no direction and would divide by zero below.
    if (length <= 0) return;
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, reach / length, hit, length, engine::LayerMask::GetMask({"Construct"}),
                                 engine::QueryTriggerInteraction::Ignore))
        TriggerOnHitByShell(hit);
}

void BaseKongFu::TriggerOnHitByShell(const engine::RaycastHit& hit) {
    if (!hit.collider) return;
    std::vector<IConstruct_QuadObject*> blocks;
    for (engine::Entity* e = &hit.collider->entity(); e; e = e->parent())
        for (const auto& c : e->components())
            if (auto* block = dynamic_cast<IConstruct_QuadObject*>(c.get())) blocks.push_back(block);
    // Blocks are gathered before any is struck, so one that alters the hierarchy when hit does not
    // disturb the walk above.
    for (IConstruct_QuadObject* block : blocks) block->OnHitByKongFuPunch(hit);
}

void BaseKongFu::PlayPunchFX(KongFuPunchFXSize size, KongFuPunchColor color) {
    if (PunchFXController* c = punchFXCtrl.get()) c->PlayFX(size, color);
    const auto& play = CombatHooks::Registry().startPunchFX;
    for (const auto& fx : riotFX) {
        if (!fx) continue;
        if (play) {
            play(*fx, static_cast<int>(color));
        } else {
            fx->StartFX();
        }
    }
}

void BaseKongFu::SetPunchTriggerBound(KongFuPunchFXSize size) {
    if (const auto scale = PunchFXController::ScaleOf(size)) transform().SetLocalScale(*scale);
}

void BaseKongFu::AddBuff(KongFuBuff type) {
    std::erase_if(enteredTanksDic, [](const auto& e) { return !e.first; });
    const auto targets = enteredTanksDic;
    for (const auto& [tank, count] : targets) {
        auto* t = dynamic_cast<NetTankBody*>(tank.get());
        // Tanks that are not a NetTankBody, or are invincible at this moment, get no debuff.
        if (!t || t->invincible()) continue;
        switch (type) {
            case KongFuBuff::SpeedDown: BuffActions::SpeedDown(*t, kDebuffSeconds); break;
            case KongFuBuff::ApplyRotateLimit: BuffActions::ApplyRotateLimit(*t, kDebuffSeconds); break;
            case KongFuBuff::ApplyFireLimit: BuffActions::ApplyFireLimit(*t, kDebuffSeconds); break;
        }
    }
}

// ---------------------------------------------------------------- movement and defence

void BaseKongFu::SetSpeedMulti(float m) {
    if (kongFuTank) kongFuTank->SpeedMultiCtrl = m;
}

// Picks the multiplier that covers the flat distance to the target in dur, then clamps it. A
// distance of 6 in 0.5 seconds at speed 4 needs 3; with max 2.5 the result is 2.5. A speed or
// duration of zero gives max instead of a division by zero.
void BaseKongFu::SetSpeedByTargetPos(const engine::Vector3& t, float dur, float min, float max) {
    if (!kongFuTank) return;
    const engine::Vector3 p = transform().position();
    const float d = std::sqrt((t.x - p.x) * (t.x - p.x) + (t.z - p.z) * (t.z - p.z));
    const float speed = kongFuTank->speed();
    const float m = speed > 0 && dur > 0 ? d / dur / speed : max;
    kongFuTank->SpeedMultiCtrl = m > max ? max : (m < min ? min : m);
}

void BaseKongFu::SetMoveDir(const engine::Vector3& t) {
    if (!kongFuTank) return;
    const engine::Vector3 p = kongFuTank->transform().position();
    // The second component holds world z, and the length is the full offset, not a unit vector.
    moveDir = {t.x - p.x, t.z - p.z};
}

void BaseKongFu::Jump(const engine::Vector3& v) {
    if (RealHolder()) kongFuTank->ChangeVelocity(v, true);
}

void BaseKongFu::SetDefense(float f, float t) {
    if (kongFuTank) kongFuTank->SetInjuryFactor(f, t);
}

void BaseKongFu::RemoveDefense() {
    if (kongFuTank) kongFuTank->RecoverInjuryFactor();
}

void BaseKongFu::AddHealth(int hp) {
    if (kongFuTank) kongFuTank->AddHealth(hp);
}

void BaseKongFu::ControlFrontCollider(bool open) {
    if (kongFuTank) kongFuTank->ActivateFrontCollider(open);
}

void BaseKongFu::SetIdle() {
    State = KongFuState::Idle;
    PlayerAni("idle");
}

void BaseKongFu::PlayerAni(const std::string& clip) {
    // Looked up on first use and again if the handle has emptied.
    if (!ani) ani = GetComponentInParent<engine::Animation>(true);
    if (engine::Animation* a = ani.get()) a->CrossFade(clip, 0.06f);
}

}  // namespace game
