/*
 * Lends out punch effects, with an entity's active flag as the mark of being in use. PlayFX takes
 * the first inactive entry or clones the template, then activates it; Update deactivates finished
 * ones, which frees them for later punches. The pool thus grows to the largest number of effects
 * shown at once.
 */
#include "roster/kongfutank/PunchFXController.h"

#include "combat/fx/BaseFX.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/fx/BaseFX.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"

namespace game {
// x is the width and z the length: wide doubles x, long makes z 1.5, and short halves it.
const engine::Vector3 PunchFXController::NormalSize{1, 1, 1};
const engine::Vector3 PunchFXController::WideSize{2, 1, 1};
const engine::Vector3 PunchFXController::LongSize{1, 1, 1.5f};
const engine::Vector3 PunchFXController::LongWideSize{2, 1, 1.5f};
const engine::Vector3 PunchFXController::ShortWideSize{2, 1, 0.5f};

std::optional<engine::Vector3> PunchFXController::ScaleOf(KongFuPunchFXSize size) {
    switch (size) {
        case KongFuPunchFXSize::Normal: return NormalSize;
        case KongFuPunchFXSize::Wide: return WideSize;
        case KongFuPunchFXSize::Long: return LongSize;
        case KongFuPunchFXSize::LongWide: return LongWideSize;
        case KongFuPunchFXSize::ShortWide: return ShortWideSize;
    }
    return std::nullopt;
}

void PunchFXController::PlayFX(KongFuPunchFXSize punchType, KongFuPunchColor pColor) {
    BaseFX* fx = nullptr;
    for (const auto& p : pool)
        if (p && !p->entity().activeSelf()) {
            fx = p.get();
            break;
        }
    if (!fx) {
        // Without a template only effects already pooled can play.
        if (!punchFXTemplate) return;
        engine::Entity* clone = TTool::InstantiateAndSetRoot(punchFXTemplate->entity(), &transform());
        fx = clone ? clone->GetComponent<BaseFX>() : nullptr;
        if (!fx) return;
        pool.emplace_back(fx);
    }
    // A reused effect still has the scale of its last punch, so it is set each time; an unknown
    // size keeps the old one.
    if (const auto scale = ScaleOf(punchType)) fx->transform().SetLocalScale(*scale);
    fx->entity().SetActive(true);
    // The presentation layer tints a punch effect by its colour; without it the effect plays plainly.
    if (const auto& play = CombatHooks::Registry().startPunchFX) {
        play(*fx, static_cast<int>(pColor));
    } else {
        fx->StartFX();
    }
}

void PunchFXController::Update() {
    // An effect must report IsPlaying by the next Update after it starts, or it is put away at
    // once.
    for (const auto& p : pool)
        if (p && p->entity().activeSelf() && !p->IsPlaying()) p->entity().SetActive(false);
}

void RegisterPunchFXControllerTypes() {
    engine::ComponentRegistry::Register<PunchFXController>("PunchFXController")
        .Field("punchFXTemplate", &PunchFXController::punchFXTemplate);
}

}  // namespace game
