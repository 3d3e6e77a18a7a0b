#pragma once
// The catalogue of effects that pickups (the magic cube) and skills apply to
// a tank. Durations and amounts are the first row of the GameConfig table.
// To announce is to give the tank a health-strip entry of its own; buffs put
// on a property are announced by the property.
//
// The tank classes sit above the life objects, so the actions take any tank
// that offers the buff properties and the spring jump (BuffTank below); the
// game passes its NetTankBody. The actions for every tank walk the match's
// pools of the tank's world and take the tanks of the argument's type, so
// pass the tank as the networked tank body, not as a subclass of it.
#include <concepts>
#include <memory>

#include "combat/life/BaseBuff.h"
#include "combat/life/BaseBuffProperty.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/Damage.h"
#include "combat/life/MatchEntityPools.h"
#include "data/tables/TableReader.h"
#include "engine/math/Vector2.h"

namespace game {

template <typename Tank>
concept BuffTank = std::derived_from<Tank, BaseLifeObject> && requires(Tank& tank, float seconds) {
    { tank.BuffSpeed() } -> std::convertible_to<BaseBuffProperty<float>&>;
    { tank.BuffRotateThreshold() } -> std::convertible_to<BaseBuffProperty<float>&>;
    { tank.BuffTargetPos() } -> std::convertible_to<BaseBuffProperty<engine::Vector2>&>;
    tank.SendAddFireLimitBuff(seconds);  // the fire lock, on the server and the owner's client
    tank.AddVelocity();                  // the spring jump
};

class BuffActions {
public:
    BuffActions() = delete;

    static constexpr float kShortEntry = 0.3f;  // seconds an instant effect shows
    static constexpr float kRotateLimitDuration = 8;
    static constexpr float kFireLimitDuration = 5;

    template <BuffTank Tank>
    static void AddBlood(Tank& tank) {
        Announce(tank, BuffName::BuffHealth, kShortEntry, true);
        tank.AddHealth(Row(tank).buff_add_blood);
    }
    template <BuffTank Tank>
    static void ReduceBlood(Tank& tank) {
        Damage d;
        d.damage = Row(tank).buff_reduce_blood;
        d.isRealDamage = true;
        tank.ImplementDamage(d, nullptr);
        Announce(tank, BuffName::BuffHealth, kShortEntry, false);
    }
    template <BuffTank Tank>
    static void SetInvincible(Tank& tank) {
        const float seconds = Row(tank).buff_invincible;
        Announce(tank, BuffName::BuffInvincible, seconds, true);
        tank.SetInvincible(seconds);
    }
    template <BuffTank Tank>
    static void Spring(Tank& tank) {
        tank.AddVelocity();
        Announce(tank, BuffName::BuffSpring, kShortEntry, false);
    }
    // Every networked tank of the match jumps, players first; the taker alone
    // when the match has no player pool (stand-alone levels).
    template <BuffTank Tank>
    static void SetBumpToAllTanks(Tank& tank) {
        const MatchEntityPools& pools = PoolsOf(tank);
        if (pools.players.empty()) {
            Spring(tank);
            return;
        }
        ForEachTank<Tank>(pools.players, [](Tank& t) { Spring(t); });
        ForEachTank<Tank>(pools.ai, [](Tank& t) { Spring(t); });
    }

    // speed: × 1.3, × 0.5, × 0 (which a speed-up outweighs), negated
    template <BuffTank Tank>
    static void SpeedUp(Tank& tank) {
        tank.BuffSpeed().AddBuff(std::make_unique<SpeedBuff>(0.3f, 0.0f, Row(tank).buff_speed_up, true, true));
    }
    template <BuffTank Tank>
    static void SpeedDown(Tank& tank) {
        SpeedDown(tank, Row(tank).buff_speed_down);
    }
    template <BuffTank Tank>
    static void SpeedDown(Tank& tank, float duration) {
        tank.BuffSpeed().AddBuff(std::make_unique<SpeedBuff>(-0.5f, 0.0f, duration, false, true));
    }
    template <BuffTank Tank>
    static void Stop(Tank& tank) {
        tank.BuffSpeed().AddBuff(std::make_unique<SpeedBuff>(-1.0f, 0.0f, Row(tank).buff_speed_down, false, true));
    }
    template <BuffTank Tank>
    static void ReverseMove(Tank& tank) {
        ReverseMoveFor(tank, Row(tank).buff_reverse_move_duration);
    }
    template <BuffTank Tank>
    static void AllReverseMove(Tank& tank) {
        const float seconds = Row(tank).buff_all_reverse_move_duration;
        ForPlayersOr(tank, [seconds](Tank& t) { ReverseMoveFor(t, seconds); });
    }

    // aim: shots land mirrored through the turret
    template <BuffTank Tank>
    static void ReverseFire(Tank& tank) {
        ReverseFireFor(tank, Row(tank).buff_reverse_fire_duration);
    }
    template <BuffTank Tank>
    static void AllReverseFire(Tank& tank) {
        const float seconds = Row(tank).buff_all_reverse_fire_duration;
        ForPlayersOr(tank, [seconds](Tank& t) { ReverseFireFor(t, seconds); });
    }

    // turning cone × 0.05
    template <BuffTank Tank>
    static void ApplyRotateLimit(Tank& tank) {
        ApplyRotateLimit(tank, kRotateLimitDuration);
    }
    template <BuffTank Tank>
    static void ApplyRotateLimit(Tank& tank, float duration) {
        tank.BuffRotateThreshold().AddBuff(std::make_unique<RotateLimitBuff>(-0.95f, 0.0f, duration, false, true));
    }

    // No firing meanwhile. The lock's buff is announced by the tank's fire
    // property, so the tank shows one entry for it.
    template <BuffTank Tank>
    static void ApplyFireLimit(Tank& tank) {
        ApplyFireLimit(tank, kFireLimitDuration);
    }
    template <BuffTank Tank>
    static void ApplyFireLimit(Tank& tank, float duration) {
        tank.SendAddFireLimitBuff(duration);
    }

private:
    static const GameConfigTableData& Row(BaseLifeObject& tank) {
        return Tables::In(tank.entity().world()).DefaultGameConfig();
    }
    static MatchEntityPools& PoolsOf(BaseLifeObject& tank) { return MatchEntityPools::In(tank.entity().world()); }

    template <BuffTank Tank>
    static void Announce(Tank& tank, BuffName name, float duration, bool positive) {
        tank.SendAddBuff(BuffInfo{tank.RequestBuffID(), name, duration, positive});
    }
    template <BuffTank Tank>
    static void ReverseMoveFor(Tank& tank, float seconds) {
        tank.BuffSpeed().AddBuff(std::make_unique<MoveReverseBuff>(0.0f, 0.0f, seconds, false, false));
    }
    template <BuffTank Tank>
    static void ReverseFireFor(Tank& tank, float seconds) {
        tank.BuffTargetPos().AddBuff(
            std::make_unique<ReverseFireBuff>(engine::Vector2(-1, 0), engine::Vector2(0, 0), seconds));
    }
    template <typename Tank, typename Action>
    static void ForEachTank(const std::vector<engine::Handle<BaseLifeObject>>& pool, Action&& action) {
        // A copy: an action may change the pools.
        const std::vector<engine::Handle<BaseLifeObject>> tanks = pool;
        for (const auto& lo : tanks)
            if (auto* t = dynamic_cast<Tank*>(lo.get())) action(*t);
    }
    template <BuffTank Tank, typename Action>
    static void ForPlayersOr(Tank& tank, Action&& action) {
        const MatchEntityPools& pools = PoolsOf(tank);
        if (pools.players.empty()) {
            action(tank);
            return;
        }
        ForEachTank<Tank>(pools.players, action);
    }
};

}  // namespace game
