/*
 * Decides sides, score and holding for battle objects, and records per world which of them the
 * local player drives. Setters mark synchronised fields dirty, OnSerialize writes them, and
 * OnDeserialize reads them back in the same order on another peer, where a changed score raises
 * the world's score event. OnStartLocalPlayer stores the local team and object before it raises an
 * event, so listeners can already read them. Static accessors without a world argument work on the
 * current world, while instance methods use the world of their own entity.
 */
#include "combat/life/BaseCampObject.h"

#include <cmath>
#include <limits>

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/ScoreType.h"
#include "data/tables/TableReader.h"
#include "data/tables/ValueAlgorithm.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/Camera.h"
#include "framework/tools/WireText.h"

namespace game {

namespace {

// The longest nickname the account server hands out; another peer's is cut there.
constexpr size_t kMaxNickNameChars = 12;

// One value per world. The object is held by handle and not by raw pointer, since it can be
// destroyed while the world goes on.
struct LocalPlayer {
    int32_t localTeamID = 0;
    engine::Handle<BaseCampObject> localCampObject;
};
using LocalPlayerOfWorld = engine::WorldLocal<LocalPlayer>;

LocalPlayer* CurrentState() { return LocalPlayerOfWorld::CurrentOrNull(); }

// Seconds held as whole seconds, towards zero; out-of-range times saturate.
int32_t WholeSeconds(float t) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(t)) return 0;
    // The int32 maximum, 2147483647, becomes 2147483648 as a float, so >= is needed: that value no
    // longer fits, while the next smaller float, 2147483520, does.
    if (t >= static_cast<float>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<float>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

}  // namespace

BaseCampObject::~BaseCampObject() = default;

// ---------------------------------------------------------------- the local player

int32_t BaseCampObject::localTeamID() {
    const LocalPlayer* s = CurrentState();
    return s ? s->localTeamID : 0;
}

// Stores the team without raising onSetLocalTeamID, so listeners are not told of this change.
void BaseCampObject::SetLocalTeamID(int32_t team) {
    if (LocalPlayer* s = CurrentState()) s->localTeamID = team;
}

BaseCampObject* BaseCampObject::localCampObject() {
    const LocalPlayer* s = CurrentState();
    return s ? s->localCampObject.get() : nullptr;
}

BaseCampObject* BaseCampObject::localCampObject(engine::World& world) {
    return LocalPlayerOfWorld::In(world).localCampObject.get();
}

void BaseCampObject::SetLocalCampObject(BaseCampObject* campObject) {
    if (LocalPlayer* s = CurrentState()) s->localCampObject = campObject;
}

// The tag type gives this event its own slot in the world, apart from another Event<int32_t>
// stored there.
engine::Event<int32_t>& BaseCampObject::onSetLocalTeamID(engine::World& world) {
    return engine::WorldLocal<engine::Event<int32_t>, struct SetLocalTeamIDTag>::In(world);
}
engine::Event<int32_t>& BaseCampObject::onSetLocalTeamID() { return onSetLocalTeamID(engine::World::Current()); }

engine::Event<BaseLifeObject*>& BaseCampObject::onScoreChange(engine::World& world) {
    return engine::WorldLocal<engine::Event<BaseLifeObject*>, struct ScoreChangeTag>::In(world);
}
engine::Event<BaseLifeObject*>& BaseCampObject::onScoreChange() { return onScoreChange(engine::World::Current()); }

engine::Event<BaseCampObject&>& BaseCampObject::onStartLocalPlayer(engine::World& world) {
    return engine::WorldLocal<engine::Event<BaseCampObject&>, struct StartLocalPlayerTag>::In(world);
}
engine::Event<BaseCampObject&>& BaseCampObject::onStartLocalPlayer() {
    return onStartLocalPlayer(engine::World::Current());
}

// ---------------------------------------------------------------- sides

bool BaseCampObject::IsHostile(const BaseCampObject* o) const {
    if (!o || teamID_ == 0 || o->teamID_ == 0) return true;
    if (forceIndieObject || o->forceIndieObject) return true;
    return teamID_ != o->teamID_;
}

bool BaseCampObject::IsRealHostile(const BaseCampObject* o) const {
    return !o || teamID_ == 0 || o->teamID_ == 0 || teamID_ != o->teamID_;
}

bool BaseCampObject::IsHostile(int32_t team) const { return teamID_ == 0 || team == 0 || teamID_ != team; }

// forceIndieObject does not count here, nor does an override of the virtual versions: two objects
// of team 1 are not hostile even when one is forced independent.
bool BaseCampObject::IsHostile(const BaseCampObject* o1, const BaseCampObject* o2) {
    return !o1 || !o2 || o1->teamID_ == 0 || o2->teamID_ == 0 || o1->teamID_ != o2->teamID_;
}

// Not the negation of IsHostile. A forced independent object and its team mate are allies and
// hostile at once, and a teamless object is its own ally although IsHostile gives true for it.
bool BaseCampObject::IsAlly(const BaseCampObject* o) const {
    if (o == this) return true;
    return o && teamID_ != 0 && teamID_ == o->teamID_;
}

// ---------------------------------------------------------------- holding

bool BaseCampObject::IsRealHolderObject() const {
    return isLocalPlayer() || (isServer() && connectionToClient() == nullptr);
}

// The inequality works as an exclusive or: where lostLocalControl is set, the true owner gets
// false and a peer without local control gets true.
bool BaseCampObject::IsHoldedObject() const { return IsRealHolderObject() != lostLocalControl; }

// ---------------------------------------------------------------- score

void BaseCampObject::SetScoreVar(int32_t v) {
    SetSyncVarWithHook(score_, v, kScoreBit, [this](int32_t o, int32_t n) { OnSetScore(o, n); });
}

void BaseCampObject::SetScore(int32_t v) {
    SetScoreVar(v);
    if (controledByPlayer_ && report) report->score = score_;
}

void BaseCampObject::SetOccupiedTime(float t) {
    if (t == occupiedTime_) return;
    occupiedTime_ = t;
    if (CurrentScoreType(entity().world()) != ScoreType::OccupiedTime) return;
    const int32_t held = WholeSeconds(t);
    // Comparing whole seconds keeps small steps from marking the score dirty: going from 3.2 to
    // 3.9 changes nothing, and at 4.0 the score becomes 4.
    if (held != score_) SetScore(held);
}

void BaseCampObject::OnSetScore(int32_t, int32_t) {
    onScoreChange(entity().world()).Invoke(dynamic_cast<BaseLifeObject*>(this));
}

// ---------------------------------------------------------------- properties

void BaseCampObject::SetPropertyData(const TankPropertiesData& data) {
    propertyData = data;
    onPropertiesDataSet.Invoke(propertyData);
}

int32_t BaseCampObject::PropertyLevel(TankProperty propertyType) const {
    const TankDataClass* tank = pvpPlayerData && pvpPlayerData->tankData ? &*pvpPlayerData->tankData : nullptr;
    // Without a tank record an AI of aiLevel 3 counts as level 15 for whatever property is asked,
    // skills included; GetTankPropertyValue screens the skills out beforehand.
    if (!tank) return controledByPlayer_ ? 0 : aiLevel * 5;
    switch (propertyType) {
        case TankProperty::Health: return tank->health();
        case TankProperty::Armor: return tank->armor();
        case TankProperty::Damage: return tank->damage();
        case TankProperty::InnerDefence: return tank->inner_defence();
        case TankProperty::Skill1: return tank->skill1();
        case TankProperty::Skill2: return tank->skill2();
        default: return 0;
    }
}

int32_t BaseCampObject::GetTankPropertyValue(TankType tankType, TankProperty propertyType) const {
    // Skills skip the table. The record is tested here because PropertyLevel would give an AI
    // without one 5 × aiLevel, where a skill has to be 0.
    if (propertyType == TankProperty::Skill1 || propertyType == TankProperty::Skill2) {
        const bool hasTank = pvpPlayerData && pvpPlayerData->tankData;
        return hasTank ? PropertyLevel(propertyType) : 0;
    }
    int32_t base = 0;
    int32_t d = 0;
    const TankPropertiesTableData* row = nullptr;
    if (propertyType == TankProperty::Health || propertyType == TankProperty::Armor ||
        propertyType == TankProperty::Damage || propertyType == TankProperty::InnerDefence) {
        row = Tables::In(entity().world()).TankPropertiesRow(static_cast<int>(tankType));
        if (!row) {
            if (const auto& log = DLogError())
                log->L("坦克属性表中没有坦克 " + std::to_string(static_cast<int>(tankType)) + "，属性值按 0 计");
            return 0;
        }
    }
    // The four cases may dereference row, since the block above returned when it was missing. A
    // property added here must join that condition too, or row is null.
    switch (propertyType) {
        case TankProperty::Health: base = row->base_hp, d = row->base_hp_d; break;
        case TankProperty::Armor: base = row->base_armor, d = row->base_armor_d; break;
        case TankProperty::Damage: base = row->base_damage, d = row->base_damage_d; break;
        case TankProperty::InnerDefence: base = row->base_inner_defence, d = row->base_inner_defence_d; break;
        default: return 0;
    }
    return ValueAlgorithm::Algorithm_ValueBy_Base_D_Level(base, d, PropertyLevel(propertyType));
}

// ---------------------------------------------------------------- local player start

void BaseCampObject::OnStartLocalPlayer() {
    BeManageredNetBehaviour::OnStartLocalPlayer();
    if (!controledByPlayer_) return;

    engine::World& world = entity().world();
    LocalPlayer& local = LocalPlayerOfWorld::In(world);
    local.localTeamID = teamID_;
    local.localCampObject = this;
    onSetLocalTeamID(world).Invoke(teamID_);

    const CombatHooks& hooks = CombatHooks::Registry();
    if (hooks.addLocalPlayerInputs) hooks.addLocalPlayerInputs(*this, false);

    engine::Camera* camera = engine::Camera::main();
    if (camera) {
        if (hooks.followWithCamera) hooks.followWithCamera(*this, *camera);
        // Climbs three parents up from the camera to reach the rig. With fewer than three
        // ancestors rig ends as null and nothing is turned.
        engine::Transform* rig = &camera->transform();
        for (int i = 0; i < 3 && rig; ++i) rig = rig->parent();
        if (rig && (teamID_ == 1 || teamID_ == 2)) {
            engine::Vector3 euler = rig->eulerAngles();
            // Only the yaw is replaced, so the rig keeps its other angles. Team 1 gets 0 and team
            // 2 faces the opposite way.
            euler.y = teamID_ == 2 ? 180.0f : 0.0f;
            rig->SetEulerAngles(euler);
        }
    }

    onStartLocalPlayer(world).Invoke(*this);
}

// ---------------------------------------------------------------- wire form

bool BaseCampObject::OnSerialize(netcode::NetworkWriter& w, bool initialState) {
    const bool base = BeManageredNetBehaviour::OnSerialize(w, initialState);
    if (initialState) {
        // The full state carries no mask, so the field order alone must agree with the initial
        // branch of OnDeserialize.
        w.WriteInt(teamID_);
        w.WriteString(nickName_);
        w.WriteInt(score_);
        w.WriteBool(controledByPlayer_);
        w.WriteInt(seatID_);
        return true;
    }
    const uint64_t mask = syncVarDirtyBits();
    // Tells the reader which fields follow: with 5, kTeamIDBit and kScoreBit, the team and then
    // the score are written. It goes out even when none of these fields changed, because
    // OnDeserialize reads a mask in any case.
    w.WriteULong(mask);
    bool wrote = false;
    if (mask & kTeamIDBit) w.WriteInt(teamID_), wrote = true;
    if (mask & kNickNameBit) w.WriteString(nickName_), wrote = true;
    if (mask & kScoreBit) w.WriteInt(score_), wrote = true;
    if (mask & kControledByPlayerBit) w.WriteBool(controledByPlayer_), wrote = true;
    if (mask & kSeatIDBit) w.WriteInt(seatID_), wrote = true;
    return wrote || base;
}

void BaseCampObject::OnDeserialize(netcode::NetworkReader& r, bool initialState) {
    BeManageredNetBehaviour::OnDeserialize(r, initialState);
    const auto onScore = [this](int32_t o, int32_t n) { OnSetScore(o, n); };
    if (initialState) {
        teamID_ = r.ReadInt();
        nickName_ = WireText::Plain(r.ReadString(), kMaxNickNameChars);
        // When this hook fires, the team and name are already new, but controledByPlayer_ and
        // seatID_ still hold their old values.
        ReadWithHook(score_, r.ReadInt(), onScore);
        controledByPlayer_ = r.ReadBool();
        seatID_ = r.ReadInt();
        return;
    }
    const uint64_t mask = r.ReadULong();
    if (mask & kTeamIDBit) teamID_ = r.ReadInt();
    if (mask & kNickNameBit) nickName_ = WireText::Plain(r.ReadString(), kMaxNickNameChars);
    if (mask & kScoreBit) ReadWithHook(score_, r.ReadInt(), onScore);
    if (mask & kControledByPlayerBit) controledByPlayer_ = r.ReadBool();
    if (mask & kSeatIDBit) seatID_ = r.ReadInt();
}

}  // namespace game
