#pragma once
// The T4's hull. Its skill launches the drone mirror: the holder sends the
// ground point under the swipe (12 bytes, turret-delayed frame); the server
// works out where a horizontal mirror above the tank must hover so that a
// beam from the tank, reflected down, strikes the point, and rewrites the
// command to the drone's place, heading and beam time (28 bytes, frame
// kept). Only battle scenes of normal gravity allow the skill.
#include <optional>

#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/math/Vector3.h"

namespace game {

class T4Turret;

class T4Tank : public SingleSkillTankBody {
public:
    static constexpr float TH = 8;                    // mirror height above the tank or a higher target
    static constexpr float SKILL_LASER_DURATION = 4;  // beam seconds

    struct DronePlace {
        engine::Vector3 position;
        engine::Vector3 heading;  // Euler degrees
    };
    // The mirror's place for a tank at p aiming at t; none for a point that
    // is not finite.
    static std::optional<DronePlace> DronePlaceFor(const engine::Vector3& p, const engine::Vector3& t,
                                                   const engine::Vector3& tankForward);

    TankType tankType() const override { return TankType::T4; }
    void Start() override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void ShowTransformFX() override;
    void ResetAnimation() override;
    void SetSkill1Property(int level) override { SetSkill1CDByLevel(level); }

    T4Turret* t4Turret();

private:
    engine::Routine ShowLauncher();
};

}  // namespace game
