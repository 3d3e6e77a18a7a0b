#pragma once
// The space tank's bomb on its back: hidden while a planted one takes its
// place, back after a while. Holds the damage record the spawned bomb gets.
#include "combat/life/Damage.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "roster/common/SkillController.h"

namespace game {

class SpaceTankSpaceBombController : public SkillController {
public:
    static constexpr float kHiddenFor = 3;  // seconds of game time

    // Hides the carried bomb and shows it again kHiddenFor later.
    void PlantBombFX();

    // template data
    engine::Handle<engine::Entity> bombObject;
    Damage bombDamage;

private:
    engine::Routine ShowAgain();
};

}  // namespace game
