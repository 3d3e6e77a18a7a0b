#pragma once
// Turns the configuration table and the player's upgrade levels into a
// tank's battle properties: health, armour, shell damage, inner defence,
// skill levels, speed, fire cooldown and bounce chance. A tank template
// arrives with neutral values; this sets them where the values are known.
//
//   - stand-alone levels: on the phone, the player's tank from the table and
//     its levels, the enemies from the fixed values set on their templates;
//   - online battles: the server sets every tank (ServerSideInit) and
//     publishes what clients cannot compute themselves (skill levels,
//     cooldown, rank data) as one synchronised record, which each client
//     applies when the tank starts.
//
// Synchronised state: the TankPropertiesData record at bit 1 (mask value
// 2), read without a hook.
#include <cstdint>
#include <string>

#include "combat/net/SyncVarBits.h"
#include "combat/net/TankPropertiesData.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/core/BaseNetworkBehaviour.h"
#include "vocab/BTAILevel.h"

namespace game {

class NetTankBody;

class TankPropertySetter : public BaseNetworkBehaviour {
public:
    static constexpr uint64_t kPropertyDataBit = DirtyBitAt(1);

    // hooks
    void Awake() override;
    void Start() override;
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    // set-up paths
    // Server, after it has made or replaced a tank.
    void ServerSideInit();
    void InitStandAloneClient();
    // The player's tank: its levels from the local player's record.
    void Common_SetPlayerTankProperties();
    // A stand-alone enemy: the template's fixed values; online enemies are the server's.
    void SetClientEnemyTankProperties();
    // Server: publishes a player's tank's record.
    void SerSetSyncVarPropertyData();
    // Online client: applies the published record.
    void Client_SetPropertiesByCollectedData();

    // single properties
    int GetTankPropertyValue(TankType t, TankProperty p) const;
    void SetTankProperty(TankProperty p, int v);
    float GetTankFixedPropertyValue(TankType t, TankFixedProperty p) const;
    void SetTankFixedProperty(TankFixedProperty p, float v);

    // The same on any tank: for the developer setter too.
    static void ApplyTankProperty(NetTankBody& body, TankProperty p, int v);
    static float TableFixedPropertyValue(engine::World& world, TankType t, TankFixedProperty p);
    static void ApplyTankFixedProperty(NetTankBody& body, TankFixedProperty p, float v);
    // Whether the tank has that skill (Skill1 or Skill2).
    static bool HasSkill(const NetTankBody& body, TankProperty skill);

    const TankPropertiesData& PropertyData() const { return propertyData; }
    void SetPropertyData(const TankPropertiesData& data);

    // raised when a stand-alone set-up is done
    engine::Event<> onSetPropertyFinished;

    // template: the behaviour-tree level of an AI tank, and a stand-alone
    // enemy's fixed values
    BTAILevel btaiLevel = BTAILevel{};
    std::string setNickName;
    int32_t setHp = 3000;
    int32_t setArmor = 0;
    int32_t setShellDamage = 200;
    int32_t setShellAp = 0;
    float setSpeed = 1;
    float setTurretViewDistance = 20;

    TankPropertiesData propertyData;
    engine::Handle<NetTankBody> tankBody;
    TankType tankType = TankType::E1;
    // The stand-alone revive pose: where the tank stood when it woke.
    engine::Vector3 revivePos;
    engine::Quaternion reviveRot;

private:
    void BindTank();
    static void SetSkillProperty(NetTankBody& body, TankProperty skill, int level);
};

}  // namespace game
