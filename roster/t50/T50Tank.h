#pragma once
// The T50: a one-skill tank without a gun of its own. Its turret platform
// (T50Turret) stacks up to two turrets knocked off killed tanks, taken up by
// the server when they come within 2 m of the hull and announced to every
// client by the flying turret's id; its ordinary shot fires them. The skill
// fires the hull's side guns, alternating left and right at each use; the
// holder picks the side, the command carries it (turret-delayed frame).
#include <cstdint>
#include <vector>

#include "combat/bodies/SingleSkillTankBody.h"
#include "framework/ui/AnimationCtrl.h"
#include "netcode/objects/RemoteCalls.h"

namespace game {

class T50Turret;

class T50Tank : public SingleSkillTankBody {
public:
    static constexpr float kShowDuration = 5;  // seconds, in the garage

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b))
            .Field("t50Turret", &T50Tank::t50Turret)
            .Field("leftGunsAni", &T50Tank::leftGunsAnimation)
            .Field("rightGunsAni", &T50Tank::rightGunsAnimation);
    }

    TankType tankType() const override { return TankType::T50; }
    void MUpdate() override;

    // collecting (server)
    void CheckAndAddTurret();
    void RpcCheckAndAddTurret(uint32_t flyOffId);
    void UserCode_RpcCheckAndAddTurret(uint32_t flyOffId);
    static const netcode::RemoteCallId kRpcCheckAndAddTurret;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;

    // garage
    void ShowTransformFX() override;

    engine::Handle<T50Turret> t50Turret;
    engine::Handle<engine::Animation> leftGunsAnimation, rightGunsAnimation;  // the template's
    AnimationCtrl leftGunsAni, rightGunsAni;
    bool leftSideGun = true;      // the side the holder's next use fires
    int Skill1PropertyLevel = 0;  // read by the side-gun shells

private:
    void OpenLeftGuns();
    void OpenRightGun();
};

}  // namespace game
