/*
 * Connects the world's joystick and touch events to the local tank while the component is enabled.
 * Stick moves go straight to the body, unless the controller is not activated or an alert shows.
 * Swipes take a second path: On_TouchStart claims a finger in fingerIndex, On_SwipeEnd accepts
 * that finger alone, and OnSwipeEnd picks the skill from the direction.
 */
#include "presentation/input/JoyStickController.h"

#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "engine/core/Entity.h"
#include "framework/tools/TTool.h"
#include "framework/ui/AlertView.h"
#include "presentation/input/JoyStick.h"
#include "touch/GestureSource.h"

namespace game {

void JoyStickController::OnEnable() {
    BaseTankController::OnEnable();
    engine::World& world = entity().world();
    move_ = JoyStick::onJoyStickMove_Vector2_NotNormalized(world).Subscribe(
        [this](engine::Vector2 v) { OnJoyStickMove(v); });
    stop_ = JoyStick::onJoyStickStop(world).Subscribe([this] { onJoyStickStop(); });
    touch::GestureSource& source = touch::GestureSource::Of(entity().world());
    touchStart_ = source.onTouchStart.Subscribe([this](const touch::Gesture& g) { On_TouchStart(g); });
    touchUp_ = source.onTouchUp.Subscribe([this](const touch::Gesture& g) { On_TouchUp(g); });
    swipeEnd_ = source.onSwipeEnd.Subscribe([this](const touch::Gesture& g) { On_SwipeEnd(g); });
}

void JoyStickController::OnDisable() {
    move_.Reset();
    stop_.Reset();
    touchStart_.Reset();
    touchUp_.Reset();
    swipeEnd_.Reset();
    BaseTankController::OnDisable();
}

bool JoyStickController::AlertShowing() {
    AlertView* alert = AlertView::instance();
    if (!alert) return false;
    const engine::Entity* view = alert->Target();
    // A view that exists but is inactive, itself or through a parent, does not count as showing.
    return view && view->activeInHierarchy();
}

void JoyStickController::OnJoyStickMove(engine::Vector2 v) {
    if (!Activated() || AlertShowing()) return;
    if (NetTankBody* body = TankBody()) body->JoyStickMove(v);
}

// The body moves only in the steps after a move, so a stop needs nothing.
void JoyStickController::onJoyStickStop() {}

void JoyStickController::On_TouchStart(const touch::Gesture& g) {
    // A press on the interface leaves an earlier finger's claim in place, while a press off it
    // replaces that claim.
    if (!TTool::IfHitUI(g.position, true)) fingerIndex = g.fingerIndex;
}

void JoyStickController::On_TouchUp(const touch::Gesture& g) {
    // Lifting drops the claim, so a swipe end counts only when it arrives before the same finger's
    // touch up.
    if (g.fingerIndex == fingerIndex) fingerIndex = -1;
}

void JoyStickController::On_SwipeEnd(const touch::Gesture& g) {
    if (!Activated() || g.fingerIndex != fingerIndex || fingerIndex < 0) return;
    fingerIndex = -1;
    OnSwipeEnd(g.startPosition, g.position);
}

void JoyStickController::OnSwipeEnd(const engine::Vector2& startPos, const engine::Vector2& endPos) {
    if (!Activated() || !TankBody()) return;
    const engine::Vector2 d = endPos - startPos;
    // The vertical part must be strictly larger: (30, -80) asks for the second skill, while (50,
    // 50) does nothing.
    if (std::fabs(d.y) <= std::fabs(d.x)) return;
    if (d.y > 0) {
        if (SingleSkillTankBody* tank = singleSkillTankBody.get()) tank->ActivateFirstSkill(startPos);
    } else if (SkillTankBody* tank = skillTankBody.get()) {
        tank->ActivateSecondSkill(startPos);
    }
}

}  // namespace game
