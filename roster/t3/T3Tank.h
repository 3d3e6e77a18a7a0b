#pragma once
// The T3's hull. Its skill sends the reflect pillar to the ground point under
// the swipe: the point travels as one Vector3 stamped with the
// turret-delayed frame, and every peer flies its own pillar from it.
#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/core/Object.h"

namespace game {

class T3Turret;

class T3Tank : public SingleSkillTankBody {
public:
    TankType tankType() const override { return TankType::T3; }
    void Start() override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void ShowTransformFX() override;
    void ResetAnimation() override;
    void SetSkill1Property(int level) override { SetSkill1CDByLevel(level); }

    engine::Handle<T3Turret> t3Turret;  // the tank's turret when it is one

private:
    engine::Routine ShowRangeFinder();
};

}  // namespace game
