#pragma once
// The puppet tank's hull, a two-skill tank. The first skill throws the
// puppet controller along the unit vector from the tank to the ground point
// under the swipe; the second launches the two steered missiles at the
// turret's fire end point under the swipe. Both commands are one Vector3
// (12 bytes) stamped with the turret-delayed frame, and the server passes
// them on unchanged. The server tells the clients about a capture and about
// a control ended early by a hit; the controller's timers run on each peer.
#include <cstdint>
#include <vector>

#include "combat/bodies/SkillTankBody.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Entity;
}

namespace game {

class PuppetTankMissileController;
class PuppetTankPuppetController;

class PuppetTank : public SkillTankBody {
public:
    static constexpr float kShowSeconds = 5;  // the garage show of the missile box

    TankType tankType() const override { return TankType::PuppetTank; }
    void Start() override;

    // first skill: the puppet controller
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;

    // second skill: the puppet missiles
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill2Property(int level) override;

    // garage
    void ShowTransformFX() override;

    // Server only: the captive (none: fly back) and an early end of control,
    // to every client.
    void SetClientPuppetTarget(engine::Entity* pTarget);
    void SetClientFlyBackState();
    void RpcSetClientPuppetTarget(engine::Entity* pTarget);
    void RpcSetClientFlyBackState();
    void UserCode_RpcSetClientPuppetTarget(engine::Entity* pTarget);
    void UserCode_RpcSetClientFlyBackState();
    static const netcode::RemoteCallId kRpcSetClientPuppetTarget;
    static const netcode::RemoteCallId kRpcSetClientFlyBackState;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b))
            .Field("puppetCtrl", &PuppetTank::puppetCtrl)
            .Field("missileCtrl", &PuppetTank::missileCtrl);
    }

    engine::Handle<PuppetTankPuppetController> puppetCtrl;
    engine::Handle<PuppetTankMissileController> missileCtrl;
};

}  // namespace game
