#pragma once
// The root of every networked battle object that belongs to a side: its team,
// shown name, match score and kills, whether a human drives it, its seat, and
// the player's battle data and report. It answers the questions the combat
// core asks of every pair of objects (hostile? allies?) and of every object
// (which peer simulates it: the holder rule that movement replay rests on).
//
// Ticked by the managed loop at weight 10: after the frame clock and the
// tank controllers, before the turrets.
//
// The local player's team and object, and the events below, belong to the
// world (one world is one running game), so a test can run a server and its
// clients side by side. The static accessors read the current world's; an
// object raises the events of its own world.
//
// What the local player's tank gets from the battle presentation (its
// joystick, tap-to-fire and the camera's follow) comes through CombatHooks,
// which the presentation fills.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "combat/net/TankPropertiesData.h"
#include "data/tables/PVPBattleReport.h"
#include "data/tables/PVPRoomSeat.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BeManageredNetBehaviour.h"

namespace engine {
class World;
}

namespace game {

class BaseLifeObject;

class BaseCampObject : public BeManageredNetBehaviour {
public:
    ~BaseCampObject() override = 0;

    // Each class level numbers its own dirty bits.
    static constexpr uint64_t kTeamIDBit = 1;
    static constexpr uint64_t kNickNameBit = 2;
    static constexpr uint64_t kScoreBit = 4;
    static constexpr uint64_t kControledByPlayerBit = 8;
    static constexpr uint64_t kSeatIDBit = 16;

    // This client build raises damage events where the hit is resolved; a
    // battle server build would send them to its clients instead.
    static constexpr bool ISCLIENT = true;

    // the local player (of the current world)
    // 0 until the local player's tank starts; stand-alone scenes reset it.
    static int32_t localTeamID();
    static void SetLocalTeamID(int32_t team);
    static BaseCampObject* localCampObject();
    static BaseCampObject* localCampObject(engine::World& world);
    static void SetLocalCampObject(BaseCampObject* campObject);
    static engine::Event<int32_t>& onSetLocalTeamID();
    static engine::Event<int32_t>& onSetLocalTeamID(engine::World& world);
    // With the object whose synchronised score changed; none when it is no life object.
    static engine::Event<BaseLifeObject*>& onScoreChange();
    static engine::Event<BaseLifeObject*>& onScoreChange(engine::World& world);
    // Raised last when the local player's tank has started.
    static engine::Event<BaseCampObject&>& onStartLocalPlayer();
    static engine::Event<BaseCampObject&>& onStartLocalPlayer(engine::World& world);

    int32_t ExcuteWeight() const override { return 10; }
    void Start() override {}

    // sides
    // Hostile to everybody while either side has no team (0) or is forced
    // independent; else when the teams differ. Absent counts as hostile.
    virtual bool IsHostile(const BaseCampObject* o) const;
    // As IsHostile without forceIndieObject: the true side, for kill credit.
    virtual bool IsRealHostile(const BaseCampObject* o) const;
    virtual bool IsHostile(int32_t team) const;
    static bool IsHostile(const BaseCampObject* o1, const BaseCampObject* o2);
    // An object is always its own ally, even with no team.
    bool IsAlly(const BaseCampObject* o) const;

    // holding
    // Local control (the local player's object here, or the server's own
    // object with no client) flipped by lostLocalControl: the holder
    // simulates the hull, every other peer replays it.
    bool IsHoldedObject() const;
    // Local control alone: the true owner.
    bool IsRealHolderObject() const;

    // synchronised state
    int32_t teamID() const { return teamID_; }
    void SetTeamID(int32_t team) { SetSyncVar(teamID_, team, kTeamIDBit); }
    const std::string& nickName() const { return nickName_; }
    void SetNickName(const std::string& name) { SetSyncVar(nickName_, name, kNickNameBit); }
    bool controledByPlayer() const { return controledByPlayer_; }
    void SetControledByPlayer(bool v) { SetSyncVar(controledByPlayer_, v, kControledByPlayerBit); }
    int32_t seatID() const { return seatID_; }
    void SetSeatID(int32_t seat) { SetSyncVar(seatID_, seat, kSeatIDBit); }

    // match score
    int32_t Score() const { return score_; }
    // Also into the player's report while a player drives the object.
    void SetScore(int32_t v);
    // server side; carried over to the replacement tank at a revive
    int32_t KillCount() const { return killCount_; }
    void SetKillCount(int32_t v) { killCount_ = v; }
    // seconds in the capture zone
    float OccupiedTime() const { return occupiedTime_; }
    // In a mode scored by held time, the score follows the whole seconds.
    void SetOccupiedTime(float t);
    virtual void OnSetScore(int32_t oldScore, int32_t newScore);

    // properties
    const TankPropertiesData& PropertyData() const { return propertyData; }
    void SetPropertyData(const TankPropertiesData& data);
    // Base + d × level from the TankProperties row of tankType; the level
    // from the player's tank record, else 0 for a player and 5 × aiLevel for
    // an AI. Skills give the record's skill level itself.
    int32_t GetTankPropertyValue(TankType tankType, TankProperty propertyType) const;

    // local player start
    // Takes the local team and object, gives the tank the player's input and
    // the camera's follow (CombatHooks), turns the camera rig to the team's
    // side, then raises onStartLocalPlayer.
    void OnStartLocalPlayer() override;

    // The fields a template may set, for the registration of a concrete
    // class: Fields(ComponentRegistry::Register<NetTankBody>("NetTankBody")).
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return b.Field("teamID", &BaseCampObject::teamID_)
            .Field("nickName", &BaseCampObject::nickName_)
            .Field("controledByPlayer", &BaseCampObject::controledByPlayer_)
            .Field("seatID", &BaseCampObject::seatID_)
            .Field("aiLevel", &BaseCampObject::aiLevel);
    }

    // synchronised-state wire form
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    // plain state
    bool forceIndieObject = false;  // hostile to everybody, its own team included (puppets)
    bool lostLocalControl = false;  // flips the holder rule (a puppet taken over)
    int32_t id = 0;                 // the player's account id
    // The player's server-issued login password: copied to a replacement
    // tank, never shown or logged.
    std::string privatePW;
    // The level of the player's shell as the account server vouched for it
    // (a matched battle's host); -1: the local player's record says.
    int32_t vouchedShellLevel = -1;
    std::shared_ptr<PVPPlayerData> pvpPlayerData;   // shared with the room seat
    std::shared_ptr<PVPPlayerBattleReport> report;  // shared with the mode's result
    int32_t aiLevel = 0;
    TankPropertiesData propertyData;
    engine::Event<const TankPropertiesData&> onPropertiesDataSet;

protected:
    // A name shown on this peer only (placeholder names, the AI's name).
    void SetNickNameLocally(std::string name) { nickName_ = std::move(name); }
    // Helpers for the class levels' wire parts: the hook runs when the read
    // value differs from the held one.
    template <typename T, typename Hook>
    static void ReadWithHook(T& field, T value, Hook&& hook) {
        if (value == field) return;
        const T old = field;
        field = value;
        hook(old, value);
    }

private:
    void SetScoreVar(int32_t v);
    int32_t PropertyLevel(TankProperty propertyType) const;

    int32_t teamID_ = 0;
    std::string nickName_;
    int32_t score_ = 0;
    bool controledByPlayer_ = true;
    int32_t seatID_ = 0;
    int32_t killCount_ = 0;
    float occupiedTime_ = 0;
};

}  // namespace game
