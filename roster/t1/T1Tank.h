#pragma once
// The T1's hull. Its skill is a toggle between tank and sports car: the
// holder sends the form it asks for as one bool, stamped with the
// turret-delayed frame, and every peer changes the turret's form from it.
// The holder remembers the form it last asked for, whether or not the server
// took the command.
#include "combat/bodies/SingleSkillTankBody.h"

namespace game {

class T1Turret;

class T1Tank : public SingleSkillTankBody {
public:
    TankType tankType() const override { return TankType::T1; }

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void ShowTransformFX() override;
    void SetSkill1Property(int level) override { SetSkill1CDByLevel(level); }

    bool tranState = false;  // true = a car: the form last run, or asked for since

private:
    T1Turret* Turret();
};

}  // namespace game
