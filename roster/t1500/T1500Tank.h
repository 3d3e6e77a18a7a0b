#pragma once
// The T1500's hull. Its skill sends one ice-cream missile to the ground
// point under the swipe (12 bytes, turret-delayed frame), refused while the
// tank leans; an AI-driven T1500 fires the skill at its target instead of
// its guns, with no lean check.
#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class T1500Turret;

class T1500Tank : public SingleSkillTankBody {
public:
    static constexpr float kMinUpright = 0.9f;  // dot of the hull's up with the world's up

    TankType tankType() const override { return TankType::T1500; }
    void Start() override;

    // AI
    void AIRequestFireAt(const engine::Vector3& targetPos) override;
    bool AIFinishCD() override { return firstSkillCD.FinishedCD(); }

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void ShowTransformFX() override;
    void SetSkill1Property(int level) override;

    engine::Handle<T1500Turret> t1500Turret;
    engine::Vector3 cacheTargetPoint;

private:
    void SendSkillAt(const engine::Vector3& point);
};

}  // namespace game
