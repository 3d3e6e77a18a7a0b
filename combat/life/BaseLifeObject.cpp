/*
 * Runs the life of a battle object: health and armour, damage, death, water and timed buffs, plus
 * a pool per world of the objects that have started. A hit enters through ImplementDamage on the
 * server, gets its final numbers from DamageAlgorithm, lowers health and armour, and then credits
 * the source. Other peers receive the new values in OnDeserialize, whose hooks raise the same
 * health and armour events. Death by damage and by drowning both end in SendDeadEvent, whose flag
 * lets only the first through. Start puts the object into the pool and OnDestroy takes it out, so
 * overrides must call these versions.
 */
#include "combat/life/BaseLifeObject.h"

#include <algorithm>
#include <array>

#include "combat/life/DamageAlgorithm.h"
#include "combat/life/Damage.h"
#include "combat/life/ScoreType.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/ResourcePath.h"
#include "framework/ui/Localization.h"
#include "netcode/roles/NetworkServer.h"
#include "combat/physics/FloatObject.h"
#include "combat/physics/WaterBubble.h"

namespace game {
namespace {

using netcode::RemoteCalls;

std::vector<engine::Handle<BaseLifeObject>>& PoolOf(engine::World& world) {
    return engine::WorldLocal<std::vector<engine::Handle<BaseLifeObject>>, struct LifeObjectPoolTag>::In(world);
}

std::vector<engine::Handle<BaseLifeObject>>& CurrentPool() { return PoolOf(engine::World::Current()); }

// The "fake_name" mode's names, by seat.
constexpr std::array<const char*, 6> kFakeNames = {"玩家1", "玩家2", "玩家3", "玩家4", "玩家5", "玩家6"};

BattleStatics& Statics(PVPPlayerBattleReport& report) {
    if (!report.battleStatics) report.battleStatics.emplace();
    return *report.battleStatics;
}

}  // namespace

// The class and method names must match those given to RegisterRpc at the end, since the two
// strings are what ties a sent call to its UserCode_ handler.
const netcode::RemoteCallId BaseLifeObject::kRpcOnGotDamage =
    netcode::RemoteCalls::IdOf("BaseLifeObject", "RpcOnGotDamage");
const netcode::RemoteCallId BaseLifeObject::kRpcOnGetBuff =
    netcode::RemoteCalls::IdOf("BaseLifeObject", "RpcOnGetBuff");
const netcode::RemoteCallId BaseLifeObject::kRpcDrownDead =
    netcode::RemoteCalls::IdOf("BaseLifeObject", "RpcDrownDead");
const netcode::RemoteCallId BaseLifeObject::kRpcSendAddBuff =
    netcode::RemoteCalls::IdOf("BaseLifeObject", "RpcSendAddBuff");
const netcode::RemoteCallId BaseLifeObject::kRpcSendRemoveBuff =
    netcode::RemoteCalls::IdOf("BaseLifeObject", "RpcSendRemoveBuff");

BaseLifeObject::~BaseLifeObject() = default;

// ---------------------------------------------------------------- pool

engine::Event<BaseLifeObject&>& BaseLifeObject::onAddToLifeObjectPool(engine::World& world) {
    return engine::WorldLocal<engine::Event<BaseLifeObject&>, struct AddToLifeObjectPoolTag>::In(world);
}
engine::Event<BaseLifeObject&>& BaseLifeObject::onAddToLifeObjectPool() {
    return onAddToLifeObjectPool(engine::World::Current());
}

engine::Event<BaseLifeObject&>& BaseLifeObject::onRemoveFromLifeObjectPool(engine::World& world) {
    return engine::WorldLocal<engine::Event<BaseLifeObject&>, struct RemoveFromLifeObjectPoolTag>::In(world);
}
engine::Event<BaseLifeObject&>& BaseLifeObject::onRemoveFromLifeObjectPool() {
    return onRemoveFromLifeObjectPool(engine::World::Current());
}

engine::Event<BaseLifeObject&>& BaseLifeObject::onLifeObjectDead(engine::World& world) {
    return engine::WorldLocal<engine::Event<BaseLifeObject&>, struct LifeObjectDeadTag>::In(world);
}
engine::Event<BaseLifeObject&>& BaseLifeObject::onLifeObjectDead() {
    return onLifeObjectDead(engine::World::Current());
}

BaseLifeObject::GotDamageInfoEvent& BaseLifeObject::onGotDamageInfoGlobal(engine::World& world) {
    return engine::WorldLocal<GotDamageInfoEvent, struct GotDamageInfoGlobalTag>::In(world);
}
BaseLifeObject::GotDamageInfoEvent& BaseLifeObject::onGotDamageInfoGlobal() {
    return onGotDamageInfoGlobal(engine::World::Current());
}

// The point CompareTo measures from. It must be set through this reference before a sort, and it
// is shared by the whole world, so the next sort has to set its own.
engine::Vector3& BaseLifeObject::comparePos(engine::World& world) {
    return engine::WorldLocal<engine::Vector3, struct ComparePosTag>::In(world);
}
engine::Vector3& BaseLifeObject::comparePos() { return comparePos(engine::World::Current()); }

const std::vector<engine::Handle<BaseLifeObject>>& BaseLifeObject::LifeObjectsPool() { return CurrentPool(); }

// Goes from the back because an erase shifts only the entries behind it, which have been checked
// already. The order of the remaining objects is kept.
void BaseLifeObject::ArrangementPool(std::vector<engine::Handle<BaseLifeObject>>& pool) {
    for (size_t i = pool.size(); i-- > 0;)
        if (!pool[i]) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
}

// Adding an object twice does nothing. The event follows the insert, so listeners find the object
// in the pool.
void BaseLifeObject::AddToPool(BaseLifeObject& lo) {
    auto& pool = PoolOf(lo.entity().world());
    ArrangementPool(pool);
    if (std::find(pool.begin(), pool.end(), &lo) != pool.end()) return;
    pool.emplace_back(&lo);
    onAddToLifeObjectPool(lo.entity().world()).Invoke(lo);
}

// Raises the event only for an object that was found in the pool, so a second call is silent.
void BaseLifeObject::RemoveFromPool(BaseLifeObject& lo) {
    auto& pool = PoolOf(lo.entity().world());
    ArrangementPool(pool);
    const auto it = std::find(pool.begin(), pool.end(), &lo);
    if (it == pool.end()) return;
    pool.erase(it);
    onRemoveFromLifeObjectPool(lo.entity().world()).Invoke(lo);
}

// Alive means health above 0. The result is a separate list, so a caller may cause removals from
// the pool while walking it, though a handle in it can turn empty meanwhile.
std::vector<engine::Handle<BaseLifeObject>> BaseLifeObject::GetAlivedLifeObjects() {
    std::vector<engine::Handle<BaseLifeObject>> out;
    for (const auto& lo : CurrentPool())
        if (lo && lo->currentHealth_ > 0) out.push_back(lo);
    return out;
}

std::vector<engine::Handle<BaseLifeObject>> BaseLifeObject::GetAlivedEnemyLifeObjects(const BaseLifeObject& blo) {
    std::vector<engine::Handle<BaseLifeObject>> out;
    for (const auto& lo : GetAlivedLifeObjects())
        if (blo.IsRealHostile(lo.get())) out.push_back(lo);
    return out;
}

std::vector<engine::Handle<BaseLifeObject>> BaseLifeObject::GetCanBeControlLifeObjects() {
    std::vector<engine::Handle<BaseLifeObject>> out;
    for (const auto& lo : GetAlivedLifeObjects())
        if (lo->CanBeControl()) out.push_back(lo);
    return out;
}

// ---------------------------------------------------------------- health, armour, invincibility

bool BaseLifeObject::ServerActive() const {
    const auto* server = entity().world().FindService<netcode::NetworkServer>();
    return server && server->active();
}

void BaseLifeObject::SetCurrentHealth(int32_t v) {
    SetSyncVarWithHook(currentHealth_, v, kCurrentHealthBit,
                       [this](int32_t o, int32_t n) { OnSetCurrentHealth(o, n); });
}

void BaseLifeObject::SetArmor(int32_t v) {
    SetSyncVarWithHook(armor_, v, kArmorBit, [this](int32_t o, int32_t n) { OnSetCurrentArmor(o, n); });
}

// Gives 0 when there is no maximum, which avoids a division by zero. 50 of 200 gives 0.25 and 250
// of 200 gives 1. Only the top is capped, so health below zero gives a negative share.
float BaseLifeObject::LifePercent() const {
    if (maxHealth_ <= 0) return 0;
    return std::min(1.0f, static_cast<float>(currentHealth_) / static_cast<float>(maxHealth_));
}

void BaseLifeObject::InitSetHP(int32_t hp) {
    if (!netcode::CheckServerActive("void BaseLifeObject::InitSetHP(int)")) return;
    SetCurrentHealth(hp);
    SetMaxHealth(hp);
    // The health hook may have run above while the old maximum was still in place, so the event is
    // raised again with both values set. The change is given as 0, unlike for a heal or a hit.
    onHealthChanged.Invoke(LifePercent(), 0, hp);
}

void BaseLifeObject::AddHealth(int32_t h) {
    if (!netcode::CheckServerActive("void BaseLifeObject::AddHealth(int)")) return;
    AddOrReduceHealth(h);
}

// Does nothing at 0 or less, so a late heal cannot revive the object. Health 30 with -50 becomes
// -20, and 190 with 50 under a maximum of 200 becomes 200. The sum is made in 64 bits so that it
// cannot overflow before the clamp.
void BaseLifeObject::AddOrReduceHealth(int32_t v) {
    if (currentHealth_ <= 0) return;
    const int32_t old = currentHealth_;
    const int64_t wanted = int64_t{currentHealth_} + v;
    SetCurrentHealth(static_cast<int32_t>(std::clamp<int64_t>(wanted, INT32_MIN, maxHealth_)));
    // A server that is not also a client gets no call from the sync hook, so it is made by hand.
    // Without it, neither the health event nor a death would be announced there.
    if (!isClient()) OnSetCurrentHealth(old, currentHealth_);
}

// Like AddOrReduceHealth but with no maximum. Once armour is at 0 or less this method leaves it
// alone, so a positive v cannot bring it back.
void BaseLifeObject::AddOrReduceArmor(int32_t v) {
    if (armor_ <= 0) return;
    const int32_t old = armor_;
    SetArmor(static_cast<int32_t>(std::clamp<int64_t>(int64_t{armor_} + v, INT32_MIN, INT32_MAX)));
    if (!isClient()) OnSetCurrentArmor(old, armor_);
}

void BaseLifeObject::OnSetCurrentHealth(int32_t oldH, int32_t newH) {
    onHealthChanged.Invoke(LifePercent(), newH - oldH, newH);
    // Comes after the health event, so listeners see the last change before the death. Clients
    // learn of a death by damage here too, since OnDeserialize runs this hook.
    if (currentHealth_ <= 0) SendDeadEvent(DeadType::DamageDead);
}

void BaseLifeObject::OnSetCurrentArmor(int32_t, int32_t) { onArmorChanged.Invoke(armor_); }

// A second call while invincible replaces the time left and does not add to it. MUpdate counts it
// down on the server.
void BaseLifeObject::SetInvincible(float t) {
    if (!netcode::CheckServerActive("void BaseLifeObject::SetInvincible(float)")) return;
    SerSetInvincible(true);
    invincibleTime = t;
}

void BaseLifeObject::SerSetInvincible(bool value) {
    SetSyncVarWithHook(invincible_, value, kInvincibleBit, [this](bool o, bool n) { OnInvincibleChanged(o, n); });
    // Clients (a host's included) hear it from the hook.
    if (!isClient()) onInvincibleStateChanged.Invoke(value);
}

void BaseLifeObject::OnInvincibleChanged(bool, bool newValue) { onInvincibleStateChanged.Invoke(newValue); }

// A duration of 0 or less is not counted down, so the factor then holds until it is set again or
// RecoverInjuryFactor is called.
void BaseLifeObject::SetInjuryFactor(float f, float dura) {
    InjuryFactor = f;
    injuryFactorDuration = dura;
}

void BaseLifeObject::RecoverInjuryFactor() {
    InjuryFactor = 1;
    injuryFactorDuration = 0;
}

void BaseLifeObject::UpdateCheckInjuryFactor() {
    if (injuryFactorDuration <= 0) return;
    injuryFactorDuration -= static_cast<float>(entity().world().time().deltaTime);
    if (injuryFactorDuration <= 0) InjuryFactor = 1;
}

engine::Vector3 BaseLifeObject::Center() const { return transform().position() + 0.5f * transform().up(); }

// Squared distances sort the same way as distances and need no root: at 3 and 4 units from the
// point it compares 9 with 16 and returns -1, so the nearest comes first.
int BaseLifeObject::CompareTo(const BaseLifeObject& other) const {
    const engine::Vector3& from = comparePos(entity().world());
    const float mine = (transform().position() - from).sqrMagnitude();
    const float theirs = (other.transform().position() - from).sqrMagnitude();
    return mine > theirs ? 1 : mine < theirs ? -1 : 0;
}

// The flag is needed beside the handle, because an empty handle alone could mean not looked up yet
// or not there. The search is made once, so a FloatObject added later is not found.
FloatObject* BaseLifeObject::FloatObj() {
    if (!floatObjectLooked_) {
        floatObject_ = GetComponent<FloatObject>();
        floatObjectLooked_ = true;
    }
    return floatObject_.get();
}

// ---------------------------------------------------------------- damage

int32_t BaseLifeObject::ImplementDamage(const Damage& dam, engine::Entity* damSource) {
    if (!ServerActive()) return 0;
    return SerImplementDamage(dam, damSource, false);
}

// Sets isFatalDam, which gets past invincibility, and passes no source, so nobody is credited with
// the kill. An object already dead is still skipped.
void BaseLifeObject::ImplementFatalDamage() {
    if (!netcode::CheckServerActive("void BaseLifeObject::ImplementFatalDamage()")) return;
    Damage d;
    d.isRealDamage = true;
    d.damage = 1000000;
    SerImplementDamage(d, nullptr, true);
}

int32_t BaseLifeObject::SerImplementDamage(const Damage& damage, engine::Entity* damSource, bool isFatalDam) {
    if (!netcode::CheckServerActive("int BaseLifeObject::SerImplementDamage(Damage,Entity,bool)")) return 0;
    // Turning away hits on the dead also keeps a second hit in the same frame from counting as
    // another kill.
    if ((invincible_ && !isFatalDam) || currentHealth_ <= 0) return 0;
    BaseLifeObject* source = nullptr;
    if (damSource) {
        // A source entity without a life object leaves source null, which IsHostile counts as
        // hostile, so its damage goes through.
        source = damSource->GetComponent<BaseLifeObject>();
        // No friendly fire; hurting oneself is allowed here.
        if (!IsHostile(source) && damSource != &entity()) return 0;
    }
    // Set before the health drops, because that step can run the death listeners, and they can
    // then find the source of this very hit.
    cacheDamageSource = damSource;
    // Worked out before either value changes, so the result rests on health and armour as they
    // were at the impact.
    const FinalDamageInfo info = DamageAlgorithm::GetFinalDamage(damage, *this, isFatalDam);
    AddOrReduceHealth(-info.damage);  // announces the death when it kills
    AddOrReduceArmor(-info.reduceArmor);
    if constexpr (ISCLIENT) {
        DoOnGotDamage(info, source);
    } else {
        RpcOnGotDamage(info, source);
    }
    // Asks for the real side, so hitting a forced independent object of one's own team brings no
    // kill or damage credit.
    if (source && source != this && IsRealHostile(source)) source->OnMakeDamageToObject(info, this);
    if (currentHealth_ > 0) SerSetOnGetDamage(damSource);
    return info.damage;
}

void BaseLifeObject::SerSetOnGetDamage(engine::Entity* damSource) { onGetDamageFromEntity.Invoke(damSource); }

// Runs on the object that dealt the hit. A kill raises its kill count whether a player or an AI
// drives it, but the report statistics are kept for a player only.
void BaseLifeObject::OnMakeDamageToObject(const FinalDamageInfo& dInfo, BaseLifeObject* target) {
    if (!netcode::CheckServerActive("void BaseLifeObject::OnMakeDamageToObject(FinalDamageInfo,BaseLifeObject)"))
        return;
    const bool counted = controledByPlayer() && report;
    if (dInfo.isFatalDamage) {
        SetKillCount(KillCount() + 1);
        if (CurrentScoreType(entity().world()) == ScoreType::KillCount) SetScore(Score() + 1);
        if (counted) {
            BattleStatics& statics = Statics(*report);
            ++statics.destroy_tank_count;
            if (target) {
                if (target->controledByPlayer()) {
                    ++statics.destroy_player_count;
                    if (target->report) ++Statics(*target->report).be_destroy_count;
                } else {
                    ++statics.destroy_ai_count;
                }
            }
        }
    }
    // Stands outside the fatal branch, so hits that do not kill add their damage as well.
    if (counted) Statics(*report).cause_damage += dInfo.damage;
}

void BaseLifeObject::DoOnGotDamage(const FinalDamageInfo& info, BaseLifeObject* source) {
    onGotDamageInfo.Invoke(info);
    onGotDamageInfoGlobal(entity().world()).Invoke(info, *this, source);
}

// ---------------------------------------------------------------- death

void BaseLifeObject::SendDeadEvent(DeadType type) {
    // The flag is set before the events go out, so a listener that triggers another death call
    // returns here at once and does not loop.
    if (deadEventSend_) return;
    deadEventSend_ = true;
    onLifeObjectDead(entity().world()).Invoke(*this);
    onDead.Invoke(type);
    // Reaches OnDead by the name registered in RegisterBaseLifeObjectTypes, so the two strings
    // must stay the same.
    entity().BroadcastMessage("OnDead");
}

void BaseLifeObject::OnDead() {
    StopAllCoroutines();
    // StopAllCoroutines has ended a pending drowning too. The flag must follow, or OnFloatOutWater
    // would try to stop a routine that is gone.
    drownScheduled_ = false;
}

// End of the drowning delay. A peer without an active server only clears its flag and leaves the
// death to RpcDrownDead.
void BaseLifeObject::DrownDead() {
    drownScheduled_ = false;
    if (ServerActive()) SerDrownDead();
}

void BaseLifeObject::SerDrownDead() {
    if (!netcode::CheckServerActive("void BaseLifeObject::SerDrownDead()")) return;
    SendDeadEvent(DeadType::DrownDead);
    // Drowning does not touch the health, so the health hook cannot tell clients of this death. On
    // a host UserCode_RpcDrownDead ignores the call, as the event has gone out already.
    RpcDrownDead();
}

// ---------------------------------------------------------------- water

void BaseLifeObject::OnGetInWater() { inWater = true; }

void BaseLifeObject::OnGetOutWater() {
    inWater = false;
    totallyInWater = false;
}

void BaseLifeObject::OnTotallyInWater() {
    if (!canAliveInWater) {
        // The bubble is created at the first dive and used again at later ones; OnFloatOutWater
        // only stops its emission.
        if (!waterBubble) {
            engine::Entity* e = ResLoader::LoadAndInstantiate(ResourcePath::waterBubble, &transform());
            WaterBubble* bubble = e ? e->GetComponent<WaterBubble>() : nullptr;
            if (bubble) {
                waterBubble = bubble;
                if (FloatObject* f = FloatObj()) bubble->InitWithWaterY(f->waterY);
            } else if (const auto& log = DLogError()) {
                log->L("水泡模板缺失或没有 WaterBubble 组件：" + ResourcePath::waterBubble);
            }
        }
        if (waterBubble) waterBubble->StartEmitBubble();
        // One pending drowning at a time.
        if (drownScheduled_) StopCoroutine(drownRoutine_);
        drownRoutine_ = StartCoroutine(DelayActionWrapper(kDrownDelay, [this] { DrownDead(); }));
        drownScheduled_ = true;
    }
    totallyInWater = true;
}

void BaseLifeObject::OnFloatOutWater() {
    if (!canAliveInWater) {
        if (waterBubble) waterBubble->StopEmitBubble();
        if (drownScheduled_) StopCoroutine(drownRoutine_);
        drownScheduled_ = false;
    }
    totallyInWater = false;
}

// ---------------------------------------------------------------- buff entries

int32_t BaseLifeObject::RequestBuffID() { return buffID++; }

void BaseLifeObject::SendAddBuff(const BuffInfo& info) {
    if (ServerActive()) DoAddBuff(info);
}

void BaseLifeObject::SendRemoveBuff(int32_t id) {
    if (ServerActive()) DoRemoveBuff(id);
}

void BaseLifeObject::DoAddBuff(const BuffInfo& info) {
    buffInfoPool_.push_back(info);
    onAddBuffInfo.Invoke(info);
}

// Takes out one entry at most, the latest added with that id. The event is raised even when none
// matched, for instance when the buff had already run out.
void BaseLifeObject::DoRemoveBuff(int32_t id) {
    for (size_t i = buffInfoPool_.size(); i-- > 0;) {
        if (buffInfoPool_[i].buffID != id) continue;
        buffInfoPool_.erase(buffInfoPool_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    onRemoveBuffInfo.Invoke(id);
}

void BaseLifeObject::OnGetBuff(const std::vector<uint8_t>& bytes) {
    if (!netcode::CheckServerActive("void BaseLifeObject::OnGetBuff(byte[])")) return;
    RpcOnGetBuff(bytes);
}

// ---------------------------------------------------------------- remote calls

void BaseLifeObject::RpcOnGotDamage(FinalDamageInfo info, BaseLifeObject* source) {
    SendRpc(kRpcOnGotDamage, netcode::Channels::Reliable, info, source);
}
void BaseLifeObject::RpcOnGetBuff(std::vector<uint8_t> bytes) {
    SendRpc(kRpcOnGetBuff, netcode::Channels::Reliable, bytes);
}
void BaseLifeObject::RpcDrownDead() { SendRpc(kRpcDrownDead, netcode::Channels::Reliable); }
void BaseLifeObject::RpcSendAddBuff(BuffInfo info) { SendRpc(kRpcSendAddBuff, netcode::Channels::Reliable, info); }
void BaseLifeObject::RpcSendRemoveBuff(int32_t id) { SendRpc(kRpcSendRemoveBuff, netcode::Channels::Reliable, id); }

void BaseLifeObject::UserCode_RpcOnGotDamage(FinalDamageInfo info, BaseLifeObject* source) {
    DoOnGotDamage(info, source);
}
void BaseLifeObject::UserCode_RpcOnGetBuff(std::vector<uint8_t>) {}
void BaseLifeObject::UserCode_RpcDrownDead() {
    if (!ServerActive()) SendDeadEvent(DeadType::DrownDead);
}
void BaseLifeObject::UserCode_RpcSendAddBuff(BuffInfo info) { DoAddBuff(info); }
void BaseLifeObject::UserCode_RpcSendRemoveBuff(int32_t id) { DoRemoveBuff(id); }

// ---------------------------------------------------------------- hooks

void BaseLifeObject::Start() {
    BaseCampObject::Start();
    // Each client puts in the name from its own localisation. SetNickNameLocally marks nothing
    // dirty, so the name is not sent on.
    if (!ServerActive() && TankBaseSceneController::GetGameSceneType() == GameSceneType::OnLine && !controledByPlayer())
        SetNickNameLocally(Localization::Get("Robot"));
    // Comes second, so it replaces the robot name as well. Seat 0 gets the first name and seat 5
    // the last; a seat outside that range has no entry and keeps its name.
    if (LocalDBCtrl::GetBool("fake_name") && seatID() >= 0 && seatID() < static_cast<int32_t>(kFakeNames.size()))
        SetNickNameLocally(kFakeNames[static_cast<size_t>(seatID())]);
    // Done last, so listeners to the pool event already see the name chosen above.
    AddToPool(*this);
}

void BaseLifeObject::MUpdate() {
    BaseCampObject::MUpdate();
    const float dt = static_cast<float>(entity().world().time().deltaTime);
    // The server alone counts the time; clients get the end through the synchronised flag.
    if (invincible_ && ServerActive()) {
        invincibleTime -= dt;
        if (invincibleTime <= 0) SerSetInvincible(false);
    }
    bool removed = false;
    // Walks backwards so that an erase does not skip an entry. A buff with exactly 0 left stays
    // for now, since the test is for less than 0.
    for (size_t i = buffInfoPool_.size(); i-- > 0;) {
        buffInfoPool_[i].duration -= dt;
        if (buffInfoPool_[i].duration < 0) {
            buffInfoPool_.erase(buffInfoPool_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    if (removed) onRemoveBuffInfo.Invoke(buffID);
    UpdateCheckInjuryFactor();
}

void BaseLifeObject::OnDestroy() {
    BaseCampObject::OnDestroy();
    RemoveFromPool(*this);
}

bool BaseLifeObject::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    const bool base = BaseCampObject::OnSerialize(w, initialState);
    if (initialState) {
        w.WriteInt(maxHealth_);
        w.WriteInt(currentHealth_);
        w.WriteInt(armor_);
        w.WriteBool(invincible_);
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    // This level sends a mask after the base part, and the reader expects it there even when no
    // field of this class changed.
    w.WriteULong(mask);
    bool wrote = false;
    if (mask & kMaxHealthBit) w.WriteInt(maxHealth_), wrote = true;
    if (mask & kCurrentHealthBit) w.WriteInt(currentHealth_), wrote = true;
    if (mask & kArmorBit) w.WriteInt(armor_), wrote = true;
    if (mask & kInvincibleBit) w.WriteBool(invincible_), wrote = true;
    return wrote || base;
}

void BaseLifeObject::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    BaseCampObject::OnDeserialize(r, initialState);
    const auto onHealth = [this](int32_t o, int32_t n) { OnSetCurrentHealth(o, n); };
    const auto onArmor = [this](int32_t o, int32_t n) { OnSetCurrentArmor(o, n); };
    const auto onInvincible = [this](bool o, bool n) { OnInvincibleChanged(o, n); };
    // The full state has no mask on the wire, so one with all bits set takes its place and the
    // lines below serve both forms.
    const uint64_t mask = initialState ? ~uint64_t{0} : r.ReadULong();
    // The maximum must be in place before the health, whose hook passes on LifePercent(). Going
    // from 100 of 100 to 150 of 200 gives 0.75; with the old maximum it would give 1.
    if (mask & kMaxHealthBit) maxHealth_ = r.ReadInt();
    // Health at 0 or less sends the death event from inside this read, before the armour and
    // invincible_ of the same message are in.
    if (mask & kCurrentHealthBit) ReadWithHook(currentHealth_, r.ReadInt(), onHealth);
    if (mask & kArmorBit) ReadWithHook(armor_, r.ReadInt(), onArmor);
    if (mask & kInvincibleBit) ReadWithHook(invincible_, r.ReadBool(), onInvincible);
}

// Ties message and call names to their handlers, so it has to run before the first of them is sent
// or received.
void RegisterBaseLifeObjectTypes() {
    engine::MessageRegistry::Register("OnDead", &BaseLifeObject::OnDead);
    engine::MessageRegistry::Register("OnGetInWater", &BaseLifeObject::OnGetInWater);
    engine::MessageRegistry::Register("OnGetOutWater", &BaseLifeObject::OnGetOutWater);
    engine::MessageRegistry::Register("OnTotallyInWater", &BaseLifeObject::OnTotallyInWater);
    engine::MessageRegistry::Register("OnFloatOutWater", &BaseLifeObject::OnFloatOutWater);
    netcode::RemoteCalls::RegisterRpc("BaseLifeObject", "RpcOnGotDamage", &BaseLifeObject::UserCode_RpcOnGotDamage);
    netcode::RemoteCalls::RegisterRpc("BaseLifeObject", "RpcOnGetBuff", &BaseLifeObject::UserCode_RpcOnGetBuff);
    netcode::RemoteCalls::RegisterRpc("BaseLifeObject", "RpcDrownDead", &BaseLifeObject::UserCode_RpcDrownDead);
    netcode::RemoteCalls::RegisterRpc("BaseLifeObject", "RpcSendAddBuff", &BaseLifeObject::UserCode_RpcSendAddBuff);
    netcode::RemoteCalls::RegisterRpc("BaseLifeObject", "RpcSendRemoveBuff",
                                      &BaseLifeObject::UserCode_RpcSendRemoveBuff);
}

}  // namespace game
