#pragma once
// The space tank's hull. Its first skill swaps places with a hostile tank
// (or, outside online battles, a loose prop) near the touched point: the
// holder names the target, the server checks it and fills in both places
// and rotations, and every peer swaps the two at the command's frame. Its
// second skill lays a time bomb where the tank stands; the server alone
// spawns it.
//
// The server does not take the holder's word for the target: it refuses a
// target that is not a live, controllable, hostile life object (or, outside
// online battles, a map prop), or that lies out of exchange range.
#include <cstdint>
#include <optional>
#include <vector>

#include "combat/bodies/SkillTankBody.h"
#include "combat/net/SkillCommands.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Rigidbody;
class World;
}  // namespace engine

namespace game {

class SpaceTankExchangeController;
class SpaceTankSpaceBombController;

class SpaceTank : public SkillTankBody {
public:
    using ExchangeCommand = game::ExchangeCommand;
    static constexpr uint32_t kNoIdentity = 9999;  // the target id of a target without network identity
    static constexpr float kPickRadius = 5;        // metres from the touched point
    static constexpr float kStartLimit = 5;        // seconds after creation with the swap refused

    TankType tankType() const override { return TankType::SpaceTank; }
    void Start() override;
    void MUpdate() override;

    // first skill: the place swap
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;

    // second skill: the space bomb
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill2Property(int level) override;

    // The squared exchange range, read from the game config on first use.
    float ExchangeRangeSqr();
    // The body nearest to point among the hostile controllable tanks (and
    // the map's props when withProps), or none when the nearest lies
    // kPickRadius or more away.
    engine::Rigidbody* PickExchangeTarget(const engine::Vector3& point, bool withProps) const;
    // Within the exchange range, heights ignored.
    bool InExchangeRange(const engine::Vector3& pos);
    // What the server accepts as the other side of a swap.
    bool IsLegalExchangeTarget(engine::Transform& target);
    // The command the holder sends for a target body; none when it may send nothing.
    std::optional<std::vector<uint8_t>> RequestBytesFor(engine::Rigidbody& body, bool online);
    static bool OnlineBattle();
    // Whether the world's battle scene lists exchange-limit spaces: then a
    // swapped target lands on the navigation mesh nearest to the space
    // tank's old place, tilted to the mesh there. For the battle scene's
    // controller to set; false until it does.
    static bool& ExchangeLimited(engine::World& world);

    // a's heading on a plane with b's up (or the given up) as its up
    static engine::Quaternion GetTransFixedRotation(const engine::Transform& a, const engine::Transform& b);
    static engine::Quaternion GetTransFixedRotationWithUp(const engine::Transform& a, const engine::Vector3& up);

    // template data
    engine::Handle<SpaceTankExchangeController> exchangeController;
    engine::Handle<SpaceTankSpaceBombController> spaceBombController;

    // state
    engine::Handle<engine::Transform> localCachedExchangedTarget;  // the holder's last search result
    float eRange = -1;
    float startLimitSkillTime = kStartLimit;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b))
            .Field("exchangeController", &SpaceTank::exchangeController)
            .Field("spaceBombController", &SpaceTank::spaceBombController);
    }

private:
    // The transform of the first life object in the pool with that network id.
    static engine::Transform* LifeObjectWithNetId(uint32_t id);
    bool TouchesT100() const;
};

}  // namespace game
