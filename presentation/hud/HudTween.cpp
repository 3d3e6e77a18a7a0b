/*
 * Shows a group's target, collects its tweens again and plays them, in that order.
 */
#include "presentation/hud/HudTween.h"

#include "engine/core/Entity.h"
#include "framework/ui/TController.h"

namespace game {

void PlayShown(TController& group) {
    if (engine::Entity* target = group.Target()) target->SetActive(true);
    group.Refresh();
    group.Play(true);
}

}  // namespace game
