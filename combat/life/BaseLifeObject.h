#pragma once
// A battle object that can be hurt: a tank, a turret stack, a map explosive.
// It holds health, armour, inner defence, bounce chance, an injury factor
// and spawn invincibility, resolves incoming damage on the server, reports
// every hit and death by events, credits the attacker, drowns when it sinks,
// and keeps the buff entries the health strip shows. Tools find it from any
// collider or part below it.
//
// Only the server changes health, armour and invincibility. Clients learn
// them from the synchronised values, whose hooks raise the same events, so
// every peer announces a death when the health reaches 0.
//
// The pool of started life objects, its events and the reference point of
// CompareTo belong to the world (one world is one running game); the static
// accessors read the current world's, and an object raises the events of its
// own world.
#include <cstdint>
#include <string>
#include <vector>

#include "combat/life/BaseCampObject.h"
#include "combat/life/DeadType.h"
#include "combat/life/IBuffHolder.h"
#include "combat/net/BuffInfo.h"
#include "combat/net/FinalDamageInfo.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "netcode/objects/RemoteCalls.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace game {

class Damage;
class FloatObject;
class WaterBubble;

class BaseLifeObject : public BaseCampObject, public IBuffHolder {
public:
    ~BaseLifeObject() override = 0;

    static constexpr uint64_t kMaxHealthBit = 32;
    static constexpr uint64_t kCurrentHealthBit = 64;
    static constexpr uint64_t kArmorBit = 128;
    static constexpr uint64_t kInvincibleBit = 256;
    static constexpr float kDrownDelay = 1.8f;  // seconds fully under water before drowning

    // the pool (of the current world)
    static const std::vector<engine::Handle<BaseLifeObject>>& LifeObjectsPool();
    static void AddToPool(BaseLifeObject& lo);
    static void RemoveFromPool(BaseLifeObject& lo);
    // New lists, in pool order.
    static std::vector<engine::Handle<BaseLifeObject>> GetAlivedLifeObjects();
    static std::vector<engine::Handle<BaseLifeObject>> GetAlivedEnemyLifeObjects(const BaseLifeObject& blo);
    static std::vector<engine::Handle<BaseLifeObject>> GetCanBeControlLifeObjects();
    static engine::Event<BaseLifeObject&>& onAddToLifeObjectPool();
    static engine::Event<BaseLifeObject&>& onAddToLifeObjectPool(engine::World& world);
    static engine::Event<BaseLifeObject&>& onRemoveFromLifeObjectPool();
    static engine::Event<BaseLifeObject&>& onRemoveFromLifeObjectPool(engine::World& world);
    static engine::Event<BaseLifeObject&>& onLifeObjectDead();
    static engine::Event<BaseLifeObject&>& onLifeObjectDead(engine::World& world);
    // (the hit, its victim, the attacking life object if any): the kill feed
    using GotDamageInfoEvent = engine::Event<const FinalDamageInfo&, BaseLifeObject&, BaseLifeObject*>;
    static GotDamageInfoEvent& onGotDamageInfoGlobal();
    static GotDamageInfoEvent& onGotDamageInfoGlobal(engine::World& world);
    // The reference point of CompareTo.
    static engine::Vector3& comparePos();
    static engine::Vector3& comparePos(engine::World& world);

    // health, armour, invincibility
    int32_t maxHealth() const { return maxHealth_; }
    int32_t CurrentHealth() const { return currentHealth_; }
    int32_t armor() const { return armor_; }
    bool invincible() const { return invincible_; }
    // Raw synchronised setters (the property setter, templates); the hook
    // rule below applies to currentHealth and armor.
    void SetMaxHealth(int32_t v) { SetSyncVar(maxHealth_, v, kMaxHealthBit); }
    void SetCurrentHealth(int32_t v);
    void SetArmor(int32_t v);
    // currentHealth / maxHealth, at most 1.
    float LifePercent() const;
    // Server only: full health of hp.
    void InitSetHP(int32_t hp);
    // Server only.
    void AddHealth(int32_t h);
    // The dead are not healed; never above maxHealth. Where no client runs
    // (stand-alone, a dedicated server) the hook runs here; a host's setter
    // and a client's synchronised value run it elsewhere.
    void AddOrReduceHealth(int32_t v);
    // Only while some armour is left.
    void AddOrReduceArmor(int32_t v);
    virtual void OnSetCurrentHealth(int32_t oldH, int32_t newH);
    virtual void OnSetCurrentArmor(int32_t oldA, int32_t newA);
    // Server only: invincible for t seconds.
    void SetInvincible(float t);
    void SerSetInvincible(bool value);
    virtual void OnInvincibleChanged(bool oldValue, bool newValue);
    // f for dura seconds; RecoverInjuryFactor ends it at once.
    void SetInjuryFactor(float f, float dura);
    void RecoverInjuryFactor();
    void UpdateCheckInjuryFactor();
    // The aim and line-of-sight point: half a metre above the position.
    engine::Vector3 Center() const;
    // 1 farther from its world's comparePos than other, -1 nearer, 0 as far.
    virtual int CompareTo(const BaseLifeObject& other) const;
    FloatObject* FloatObj();

    // damage
    // On the server the hit resolution; elsewhere 0, silently.
    int32_t ImplementDamage(const Damage& dam, engine::Entity* damSource);
    // Server only: a real million, through invincibility and the injury
    // factor (a fall below the map, leaving a construct map).
    void ImplementFatalDamage();
    // Server only: the hit resolution; returns the health taken. A tank
    // with directional armour overrides it and reads damage.holderTrans
    // before handing on.
    virtual int32_t SerImplementDamage(const Damage& damage, engine::Entity* damSource, bool isFatalDam);
    virtual void SerSetOnGetDamage(engine::Entity* damSource);
    // Server only, on the attacker: kill credit and the report's counters.
    virtual void OnMakeDamageToObject(const FinalDamageInfo& dInfo, BaseLifeObject* target);
    void DoOnGotDamage(const FinalDamageInfo& info, BaseLifeObject* source);

    // death
    // Once per object: onLifeObjectDead, onDead, then "OnDead" to every
    // component of the entity and its children.
    void SendDeadEvent(DeadType type);
    // The "OnDead" message: stops every routine of this object.
    virtual void OnDead();
    bool deadEventSend() const { return deadEventSend_; }
    void DrownDead();
    // Server only.
    void SerDrownDead();

    // water (messages of the buoyancy component)
    virtual void OnGetInWater();
    virtual void OnGetOutWater();
    virtual void OnTotallyInWater();
    virtual void OnFloatOutWater();

    // buff entries
    int32_t RequestBuffID() override;
    // On the server only; elsewhere nothing.
    void SendAddBuff(const BuffInfo& info) override;
    void SendRemoveBuff(int32_t id) override;
    void DoAddBuff(const BuffInfo& info);
    // Removes the last entry of that id, if any; the event is raised either way.
    void DoRemoveBuff(int32_t id);
    // Server only.
    void OnGetBuff(const std::vector<uint8_t>& bytes);
    const std::vector<BuffInfo>& buffInfoPool() const { return buffInfoPool_; }

    // what the object allows
    virtual bool CanBeControl() const { return true; }
    virtual bool CanBeAddRangeExplosionForce() const { return true; }
    // The health strip's template.
    virtual std::string HasSpecialHPUI() const { return "HealthStrip3D"; }

    // remote calls; only RpcDrownDead is sent by this build, the others
    // are answered as a battle server would send them
    void RpcOnGotDamage(FinalDamageInfo info, BaseLifeObject* source);
    void RpcOnGetBuff(std::vector<uint8_t> bytes);
    void RpcDrownDead();
    void RpcSendAddBuff(BuffInfo info);
    void RpcSendRemoveBuff(int32_t buffID);
    void UserCode_RpcOnGotDamage(FinalDamageInfo info, BaseLifeObject* source);
    void UserCode_RpcOnGetBuff(std::vector<uint8_t> bytes);
    void UserCode_RpcDrownDead();
    void UserCode_RpcSendAddBuff(BuffInfo info);
    void UserCode_RpcSendRemoveBuff(int32_t buffID);
    static const netcode::RemoteCallId kRpcOnGotDamage;
    static const netcode::RemoteCallId kRpcOnGetBuff;
    static const netcode::RemoteCallId kRpcDrownDead;
    static const netcode::RemoteCallId kRpcSendAddBuff;
    static const netcode::RemoteCallId kRpcSendRemoveBuff;

    // The fields a template may set (the camp's among them), for the
    // registration of a concrete class.
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseCampObject::Fields(b)
            .Field("maxHealth", &BaseLifeObject::maxHealth_)
            .Field("currentHealth", &BaseLifeObject::currentHealth_)
            .Field("armor", &BaseLifeObject::armor_)
            .Field("innerDefence", &BaseLifeObject::innerDefence)
            .Field("bouncingRate", &BaseLifeObject::bouncingRate)
            .Field("invincible", &BaseLifeObject::invincible_)
            .Field("invincibleTime", &BaseLifeObject::invincibleTime)
            .Field("canAliveInWater", &BaseLifeObject::canAliveInWater);
    }

    // hooks
    void Start() override;
    void MUpdate() override;
    void OnDestroy() override;
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    // plain state; templates may set the first group
    int32_t innerDefence = 0;  // resistance to blast kills
    float bouncingRate = 0;    // chance, 0 to 1, that a direct hit bounces off
    float InjuryFactor = 1;    // on all damage taken, unless the hit is fatal
    float invincibleTime = 5;  // seconds of invincibility left, counted on the server
    bool canAliveInWater = false;
    float injuryFactorDuration = 0;  // seconds until InjuryFactor returns to 1
    // The source of the last hit that reached the formula (the modes read it on death).
    engine::Handle<engine::Entity> cacheDamageSource;
    bool inWater = false;
    bool totallyInWater = false;
    engine::Handle<WaterBubble> waterBubble;  // made at the first submersion
    int32_t buffID = 0;                       // the next buff id of this object

    // events
    engine::Event<bool> onInvincibleStateChanged;
    engine::Event<DeadType> onDead;
    engine::Event<float, int32_t, int32_t> onHealthChanged;  // life percent, change, new health
    engine::Event<int32_t> onArmorChanged;                   // new armour
    // On the server after a hit that leaves the object alive.
    engine::Event<engine::Entity*> onGetDamageFromEntity;
    engine::Event<const FinalDamageInfo&> onGotDamageInfo;
    engine::Event<const BuffInfo&> onAddBuffInfo;
    // The removed id, or the id counter when entries ran out (listeners rebuild from the list).
    engine::Event<int32_t> onRemoveBuffInfo;

protected:
    // Where the server role of this world is up (stand-alone levels included).
    bool ServerActive() const;

private:
    // Drops destroyed entries, walking from the end.
    static void ArrangementPool(std::vector<engine::Handle<BaseLifeObject>>& pool);

    int32_t maxHealth_ = 3000;
    int32_t currentHealth_ = 3000;
    int32_t armor_ = 0;
    bool invincible_ = true;
    bool deadEventSend_ = false;
    engine::Handle<FloatObject> floatObject_;
    bool floatObjectLooked_ = false;
    engine::RoutineHandle drownRoutine_;
    bool drownScheduled_ = false;
    std::vector<BuffInfo> buffInfoPool_;
};

}  // namespace game
