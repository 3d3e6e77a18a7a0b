#pragma once
// The Aegis tank. Its first skill raises a flat shield toward where the
// player swiped, which turns back what reaches it; its second fires the
// turret's mortar salvo along the aimed bearing. Both commands carry one
// Vector3 (12 bytes) and the plain current frame: the shield's direction
// relative to the tank, and the aimed point in the world.
#include "combat/bodies/SkillTankBody.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class AegisShieldController;
class AegisTurret;

class AegisTank : public SkillTankBody {
public:
    static constexpr float kShowDuration = 5.0f;  // seconds, in the garage
    static constexpr float kUpRange = 0.6f;       // closer aims raise the shield almost flat up
    static constexpr float kForwardRange = 2.0f;  // closer aims raise it forward and up

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b)).Field("aegisShieldController", &AegisTank::aegisShieldController);
    }

    TankType tankType() const override { return TankType::AegisTank; }
    void OnDestroy() override;

    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;
    void SetSkill2Property(int level) override;

    void ShowTransformFX() override;
    void ResetAnimation() override;

    // The shield's facing for an aimed point p: nearly up when p is close,
    // forward and up a little farther, else toward p.
    engine::Vector3 ShieldDirection(const engine::Vector3& p) const;
    AegisShieldController* ShieldController();
    // The turret as an Aegis turret; none for another kind.
    AegisTurret* aegisTurret();

    engine::Handle<AegisShieldController> aegisShieldController;
};

}  // namespace game
