#pragma once
// The fire tank: two skills whose commands carry no bytes and are stamped
// with the plain current frame. The first is a jump toward the point under
// the swipe, flown by the holder alone when the server's command runs (the
// point stays on the holder; a swipe the server drops flies nowhere), with
// its effects played on every peer at that step. The second opens the flame thrower on the turret on
// every peer; the server's copy alone deals its damage.
#include "combat/bodies/SkillTankBody.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class FireTankFlySystemController;
class FireTankTurret;

class FireTank : public SkillTankBody {
public:
    static constexpr float kShowDuration = 5.0f;  // seconds, in the garage

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b)).Field("flySystemController", &FireTank::flySystemController);
    }

    TankType tankType() const override { return TankType::FireTank; }

    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;
    void SetSkill2Property(int level) override;

    void ShowTransformFX() override;
    void ResetAnimation() override;

    FireTankFlySystemController* FlySystem();
    // The turret as a fire turret; none for another kind.
    FireTankTurret* FireTurret();

    engine::Handle<FireTankFlySystemController> flySystemController;

private:
    // the holder's last swipe, flown when a command of its runs
    engine::Vector3 requestedFlyPoint_;
    bool flyRequested_ = false;
};

}  // namespace game
