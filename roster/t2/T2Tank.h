#pragma once
// The T2's hull. Its skill launches one laser missile at the ground point
// under the swipe (12 bytes, turret-delayed frame), refused while the tank
// leans; every peer runs the launcher from the command and the server sends
// the missile.
#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class T2Turret;

class T2Tank : public SingleSkillTankBody {
public:
    static constexpr float kMinUpright = 0.9f;  // dot of the hull's up with the world's up

    TankType tankType() const override { return TankType::T2; }
    void Start() override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void ShowTransformFX() override;
    void SetSkill1Property(int level) override;

    engine::Handle<T2Turret> t2Turret;
    engine::Vector3 cacheTargetPoint;
};

}  // namespace game
