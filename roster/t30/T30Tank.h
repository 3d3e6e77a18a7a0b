#pragma once
// The T30's hull: a one-skill artillery tank whose skill sends out its
// tactical shield, at most MaxShieldRange away in the ground plane, for a few
// seconds. The command is stamped with the plain current frame; the server
// clamps its point again before passing it on.
#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/core/Object.h"
#include "roster/t30/ShieldRange.h"

namespace game {

class TacticalShield;

class T30Tank : public SingleSkillTankBody {
public:
    static constexpr float MaxShieldRange = 4.0f;  // metres

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b))
            .Field("tacticalShieldController", &T30Tank::tacticalShieldController);
    }

    TankType tankType() const override { return TankType::T30; }
    void OnDead() override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;

    // garage
    void ShowTransformFX() override;
    void ResetAnimation() override;

    TacticalShield* Shield();

    engine::Handle<TacticalShield> tacticalShieldController;
};

}  // namespace game
