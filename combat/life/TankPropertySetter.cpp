/*
 * Routes a tank's values from the player's record, the properties table or the template's fields
 * into its body and turret. Start binds the tank, then either applies the synchronised record
 * (online) or works the values out on the spot (stand-alone). On the server ServerSideInit works
 * them out and publishes the result through SetPropertyData, whose dirty bit OnSerialize reads.
 * These paths share tankBody and tankType, so BindTank has to run before them.
 */
#include "combat/life/TankPropertySetter.h"

#include <string>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/weapons/BaseTurret.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
namespace {

// Covers the six fields that SerSetSyncVarPropertyData fills. A field added to the record needs a
// test here as well, or a change in it alone would count as no change and would not be marked for
// sending.
bool SameData(const TankPropertiesData& a, const TankPropertiesData& b) {
    return a.skill1 == b.skill1 && a.skill2 == b.skill2 && a.CD == b.CD && a.tankOrigionLevel == b.tankOrigionLevel &&
           a.fullUpgraded == b.fullUpgraded && a.rankIndex == b.rankIndex;
}

constexpr TankFixedProperty kFixedProperties[] = {TankFixedProperty::Speed, TankFixedProperty::CD,
                                                  TankFixedProperty::BouncingRate};

}  // namespace

// --- hooks ------------------------------------------------------------------------------

void TankPropertySetter::Awake() {
    revivePos = transform().position();
    reviveRot = transform().rotation();
}

void TankPropertySetter::Start() {
    BindTank();
    if (TankBaseSceneController::GetSceneType() == TankSceneType::GameOnLine) {
        Client_SetPropertiesByCollectedData();
    } else {
        InitStandAloneClient();
    }
}

void TankPropertySetter::BindTank() {
    // Without a NetTankBody on the entity the handle is empty and tankType keeps its earlier
    // value, E1 at first; the set-up methods then return at their own null checks.
    tankBody = GetComponent<NetTankBody>();
    if (NetTankBody* body = tankBody.get()) tankType = body->tankType();
}

// The full state is the bare record; an update is the dirty mask, followed by the record only when
// its bit is set. A mask of 2 has the record after it, a mask of 0 stands alone. OnDeserialize
// reads in this same order, base class part first, so the two must change together.
bool TankPropertySetter::OnSerialize(netcode::NetworkWriter& writer, bool initialState) {
    BaseNetworkBehaviour::OnSerialize(writer, initialState);
    if (initialState) {
        writer.Write(propertyData);
        return true;
    }
    writer.WriteULong(syncVarDirtyBits());
    if (syncVarDirtyBits() & kPropertyDataBit) writer.Write(propertyData);
    return true;
}

// Only stores the record. Body and turret take it up when Client_SetPropertiesByCollectedData
// runs, which Start calls in an online battle.
void TankPropertySetter::OnDeserialize(netcode::NetworkReader& reader, bool initialState) {
    BaseNetworkBehaviour::OnDeserialize(reader, initialState);
    if (initialState) {
        propertyData = reader.Read<TankPropertiesData>();
        return;
    }
    const uint64_t dirty = reader.ReadULong();
    if (dirty & kPropertyDataBit) propertyData = reader.Read<TankPropertiesData>();
}

void TankPropertySetter::SetPropertyData(const TankPropertiesData& data) {
    if (SameData(propertyData, data)) return;
    propertyData = data;
    SetDirtyBit(kPropertyDataBit);
}

// --- set-up paths -----------------------------------------------------------------------

void TankPropertySetter::ServerSideInit() {
    // The order matters: the published cooldown is read back from the turret, so the table's value
    // has to be applied there first. Binding here as well makes the call independent of whether
    // Start has run.
    BindTank();
    Common_SetPlayerTankProperties();
    SerSetSyncVarPropertyData();
}

void TankPropertySetter::InitStandAloneClient() {
    // The player's tank is the one that carries the player's drive input.
    const auto& hasPlayerInput = CombatHooks::Registry().hasLocalPlayerInput;
    // A hook that is not installed counts as no player input, so the tank then gets the enemy
    // values.
    if (hasPlayerInput && hasPlayerInput(entity())) {
        Common_SetPlayerTankProperties();
    } else {
        SetClientEnemyTankProperties();
    }
    // Raised on both branches, even when the chosen set-up returned early and changed nothing.
    onSetPropertyFinished.Invoke();
}

void TankPropertySetter::Common_SetPlayerTankProperties() {
    if (TankBaseSceneController::GetSceneType() == TankSceneType::ShowSkill) return;
    NetTankBody* body = tankBody.get();
    if (!body) return;
    // Without the player's record every level reads 0, and health 0 would
    // start the tank dead: it keeps its template's values instead.
    if (PlayerData::Singleton().IfHasTank(tankType)) {
        for (TankProperty p : BaseTankBody::GetTankPropertiesByTankType(tankType))
            SetTankProperty(p, GetTankPropertyValue(tankType, p));
    } else if (const auto& log = DLogWarning()) {
        log->L("玩家没有坦克 " + std::to_string(static_cast<int>(tankType)) + " 的记录，保留模板属性");
    }
    // Applied even without a player's record, since these three come from the table and depend on
    // the tank type alone.
    for (TankFixedProperty p : kFixedProperties) SetTankFixedProperty(p, GetTankFixedPropertyValue(tankType, p));
    body->SetSelectedShellType(
        static_cast<ExplosionObjectType>(BaseTankBody::GetClientSelectWeaponByTankType(tankType)));
}

void TankPropertySetter::SetClientEnemyTankProperties() {
    NetTankBody* body = tankBody.get();
    if (!body) return;
    const TankSceneType scene = TankBaseSceneController::GetSceneType();
    // In the skill show an enemy gets 50 health and keeps the rest of its template. Outside that
    // scene and the two tested below nothing changes.
    if (scene == TankSceneType::ShowSkill) {
        body->InitSetHP(50);
        return;
    }
    if (scene != TankSceneType::GameStandAlone && scene != TankSceneType::Training) return;
    body->SetNickName(setNickName);
    body->InitSetHP(setHp);
    body->SetArmor(setArmor);
    if (BaseTurret* turret = body->turret.get()) {
        turret->shellDamage.damage = setShellDamage;
        turret->shellDamage.ap = setShellAp;
        turret->SetViewFieldDistance(setTurretViewDistance);
    }
    // setSpeed is already in the body's unit: 1 here equals 10 in the table, which
    // ApplyTankFixedProperty multiplies by 0.1.
    body->BuffSpeed().SetBaseV(setSpeed);
}

void TankPropertySetter::SerSetSyncVarPropertyData() {
    NetTankBody* body = tankBody.get();
    if (!body || !body->controledByPlayer()) return;
    TankPropertiesData data;
    // A skill the body lacks goes out as 0, and the rank data keeps the record's defaults when no
    // PvP data is attached.
    data.skill1 = HasSkill(*body, TankProperty::Skill1) ? GetTankPropertyValue(tankType, TankProperty::Skill1) : 0;
    data.skill2 = HasSkill(*body, TankProperty::Skill2) ? GetTankPropertyValue(tankType, TankProperty::Skill2) : 0;
    if (BaseTurret* turret = body->turret.get()) data.CD = turret->fireCD.totalCDTime;
    if (body->pvpPlayerData) {
        data.tankOrigionLevel = body->pvpPlayerData->tankOrigionLevel;
        data.fullUpgraded = body->pvpPlayerData->fullUpgraded;
        data.rankIndex = body->pvpPlayerData->rankIndex;
    }
    SetPropertyData(data);
}

void TankPropertySetter::Client_SetPropertiesByCollectedData() {
    if (!isClient()) return;
    NetTankBody* body = tankBody.get();
    BaseTurret* turret = body ? body->turret.get() : nullptr;
    // The turret is required for the whole record: without one the skill levels are not applied
    // either.
    if (!turret) return;
    SetSkillProperty(*body, TankProperty::Skill1, propertyData.skill1);
    SetSkillProperty(*body, TankProperty::Skill2, propertyData.skill2);
    turret->SetFireCD(propertyData.CD);
    body->SetPropertyData(propertyData);
}

// The body's class decides, not tankType or the table; a property other than the two skills gives
// false.
bool TankPropertySetter::HasSkill(const NetTankBody& body, TankProperty skill) {
    if (skill == TankProperty::Skill1) return dynamic_cast<const SingleSkillTankBody*>(&body) != nullptr;
    if (skill == TankProperty::Skill2) return dynamic_cast<const SkillTankBody*>(&body) != nullptr;
    return false;
}

void TankPropertySetter::SetSkillProperty(NetTankBody& body, TankProperty skill, int level) {
    if (skill == TankProperty::Skill1) {
        if (auto* single = dynamic_cast<SingleSkillTankBody*>(&body)) single->SetSkill1Property(level);
    } else if (skill == TankProperty::Skill2) {
        if (auto* two = dynamic_cast<SkillTankBody*>(&body)) two->SetSkill2Property(level);
    }
}

// --- single properties ------------------------------------------------------------------

int TankPropertySetter::GetTankPropertyValue(TankType t, TankProperty p) const {
    return PlayerData::Singleton().GetTankPropertyValue(t, p);
}

void TankPropertySetter::SetTankProperty(TankProperty p, int v) {
    if (NetTankBody* body = tankBody.get()) ApplyTankProperty(*body, p, v);
}

float TankPropertySetter::GetTankFixedPropertyValue(TankType t, TankFixedProperty p) const {
    return TableFixedPropertyValue(entity().world(), t, p);
}

void TankPropertySetter::SetTankFixedProperty(TankFixedProperty p, float v) {
    if (NetTankBody* body = tankBody.get()) ApplyTankFixedProperty(*body, p, v);
}

void TankPropertySetter::ApplyTankProperty(NetTankBody& body, TankProperty p, int v) {
    // Damage goes into the turret's shell record and is dropped when there is no turret. TankLevel
    // matches no case and changes nothing.
    switch (p) {
        case TankProperty::Health: body.InitSetHP(v); break;
        case TankProperty::Armor: body.SetArmor(v); break;
        case TankProperty::Damage:
            if (BaseTurret* turret = body.turret.get()) turret->shellDamage.damage = v;
            break;
        case TankProperty::InnerDefence: body.innerDefence = v; break;
        case TankProperty::Skill1:
        case TankProperty::Skill2: SetSkillProperty(body, p, v); break;
        default: break;
    }
}

float TankPropertySetter::TableFixedPropertyValue(engine::World& world, TankType t, TankFixedProperty p) {
    const TankPropertiesTableData* row = Tables::In(world).TankPropertiesRow(static_cast<int>(t));
    // A tank type without a row reads 0 for each property, and the callers apply that 0 like any
    // other value.
    if (!row) return 0;
    switch (p) {
        case TankFixedProperty::Speed: return static_cast<float>(row->speed);
        case TankFixedProperty::CD: return row->cd;
        case TankFixedProperty::BouncingRate: return static_cast<float>(row->bouncing_rate);
    }
    return 0;
}

void TankPropertySetter::ApplyTankFixedProperty(NetTankBody& body, TankFixedProperty p, float v) {
    // A speed of 35 becomes 3.5 and a bounce chance of 20 becomes 0.2; the cooldown is passed on
    // unscaled.
    switch (p) {
        // The table holds tenths of a metre per second and percents.
        case TankFixedProperty::Speed: body.BuffSpeed().SetBaseV(v * 0.1f); break;
        case TankFixedProperty::CD:
            if (BaseTurret* turret = body.turret.get()) turret->fireCD.SetTotalCDTime(v);
            break;
        case TankFixedProperty::BouncingRate: body.bouncingRate = v * 0.01f; break;
    }
}

void RegisterTankPropertySetterTypes() {
    engine::ComponentRegistry::Register<TankPropertySetter>("TankPropertySetter")
        .Field("btaiLevel", &TankPropertySetter::btaiLevel)
        .Field("setNickName", &TankPropertySetter::setNickName)
        .Field("setHp", &TankPropertySetter::setHp)
        .Field("setArmor", &TankPropertySetter::setArmor)
        .Field("setShellDamage", &TankPropertySetter::setShellDamage)
        .Field("setShellAp", &TankPropertySetter::setShellAp)
        .Field("setSpeed", &TankPropertySetter::setSpeed)
        .Field("setTurretViewDistance", &TankPropertySetter::setTurretViewDistance);
}

}  // namespace game
