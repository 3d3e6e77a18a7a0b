#pragma once
// The T80's hull: a one-skill tank whose skill toggles a tank-destroyer
// form. The skill runs the change on every peer through the turret; the hull
// keeps the form it takes its damage factors from, which cut the damage of a
// hit by the side it comes from, the more so in the destroyer form.
//
// The form the hull holds is the one of the last command executed here, on
// every peer the server included, so a server that does not hold the tank
// still takes the destroyer factors while its holder is in that form.
#include <cstdint>
#include <vector>

#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/net/SkillCommands.h"
#include "engine/render/LineRenderer.h"

namespace game {

class T80Turret;

class T80Tank : public SingleSkillTankBody {
public:
    // turn limits, degrees per movement step
    static constexpr float T80_NORMAL_ROT = 20;
    static constexpr float T80_TRANS_ROT = 2;
    // damage factors by the side a hit comes from
    static constexpr float NORMAL_INJURY_FACTOR_FRONT = 0.5f;
    static constexpr float NORMAL_INJURY_FACTOR_SIDE = 0.8f;
    static constexpr float NORMAL_INJURY_FACTOR_BACK = 1.0f;
    static constexpr float TRANS_INJURY_FACTOR_FRONT = 0.2f;
    static constexpr float TRANS_INJURY_FACTOR_SIDE = 0.5f;
    static constexpr float TRANS_INJURY_FACTOR_BACK = 1.0f;

    enum class HitSide { Front, Side, Back };

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SingleSkillTankBody::Fields(std::move(b)).Field("lineRenderer", &T80Tank::lineRenderer);
    }

    // identity and hull rules
    TankType tankType() const override { return TankType::T80; }
    float RotateThresholdOriginV() const override { return T80_NORMAL_ROT; }
    bool CanBeAddRangeExplosionForce() const override { return false; }

    // damage
    // The side of the hull a point lies on: front and back within 45 degrees
    // of the hull's axis, exact diagonals counting as side.
    HitSide SideOf(const engine::Vector3& worldPoint) const;
    // The factor for a hit from that side in the given form.
    static float InjuryFactorFor(HitSide side, bool destroyerForm);
    // Server: sets InjuryFactor by the side of the projectile that carries
    // the damage (1 without one), then the base damage step.
    int32_t SerImplementDamage(const Damage& damage, engine::Entity* damSource, bool isFatalDam) override;

    // skill
    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;
    void ShowTransformFX() override;
    void ResetAnimation() override;

    engine::Handle<T80Turret> t80Turret;                // none when the turret is of another kind
    bool transState = false;                            // the destroyer form, as this peer knows it
    engine::Handle<engine::LineRenderer> lineRenderer;  // the laser sight

protected:
    void InitTurret() override;
};

}  // namespace game
