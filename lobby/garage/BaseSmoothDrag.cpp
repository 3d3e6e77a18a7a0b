/*
 * Turns touch events into the local x of the row's root and places the items to match. Touch start
 * stops any spring and stores the drag scale and axis, held events move the root within its
 * limits, and the lift picks an item and starts a spring that `Update` plays along the curve.
 * `LateUpdate` then lays the items out from the x the frame ended with. The held and lift handlers
 * reuse what touch start stored, so they depend on it having run first.
 */
#include "lobby/garage/BaseSmoothDrag.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "framework/tools/TTool.h"
#include "touch/Gesture.h"
#include "touch/GestureSource.h"

namespace game {

void BaseSmoothDrag::Awake() { ActivateDrag(true); }

void BaseSmoothDrag::OnDestroy() { ActivateDrag(false); }

void BaseSmoothDrag::ActivateDrag(bool activate) {
    if (activate == activateDragState) return;
    activateDragState = activate;
    if (!activate) {
        // Assigning an empty subscription ends the old one. The handlers capture `this`, so
        // `OnDestroy` has to come through here.
        start_ = {};
        held_ = {};
        up_ = {};
        return;
    }
    touch::GestureSource& source = touch::GestureSource::Of(entity().world());
    start_ = source.onTouchStart.Subscribe([this](const touch::Gesture& g) { Touch_On_TouchStart(g); });
    held_ = source.onTouchDown.Subscribe([this](const touch::Gesture& g) { Touch_On_TouchDown(g); });
    up_ = source.onTouchUp.Subscribe([this](const touch::Gesture& g) { Touch_On_TouchUp(g); });
}

void BaseSmoothDrag::ShowAllAndActivateDrag(bool yes) {
    for (engine::Entity* child : entity().children()) child->SetActive(yes);
    ActivateDrag(yes);
}

// Starts from wherever the root is now, so a spring that replaces a running one does not jump.
// With a spacing of 5, item 2 means x = -10; y and z are kept.
void BaseSmoothDrag::GoToIndex(int i) {
    startAniPos = transform().localPosition();
    endAniPos = {-distance * static_cast<float>(i), startAniPos.y, startAniPos.z};
    springTime = 0;
    percent = 0;
    isSpring = true;
}

void BaseSmoothDrag::GoToIndexImmediately(int i) {
    endAniPos = {-distance * static_cast<float>(i), startAniPos.y, startAniPos.z};
    transform().SetLocalPosition(endAniPos);
    OnSetCurrentLocateIndex(i);
}

void BaseSmoothDrag::CheckSpring(float v) {
    startAniPos = transform().localPosition();
    // With a spacing of 5, x = -6 and v = -60, the push of -10 is cut to -2 and the target is -8.
    // That is not above -2.5 or -7.5 but is above -12.5, so item 2 is chosen; with v = 0 the
    // target -6 gives item 1.
    const float push = std::clamp(v / 6.0f, -0.4f * distance, 0.4f * distance);
    const float target = startAniPos.x + push;
    const int n = ChildrenCount();
    int k = 0;
    if (n >= 1) {
        // Starts at the last item, so a target beyond every threshold lands there. An empty row
        // gives 0.
        k = n - 1;
        for (int i = 0; i < n; ++i) {
            // Strictly greater: a target half-way between two items goes on
            // to the further one.
            if (target > -(static_cast<float>(i) + 0.5f) * distance) {
                k = i;
                break;
            }
        }
    }
    lastReleaseIndex_ = k;
    GoToIndex(k);
    OnSetCurrentLocateIndex(k);
}

// The visible height at distance D is 2 * D * tan(fov / 2); the aspect ratio turns it into a
// width, and dividing by the screen width gives units per pixel. A 90 degree view at distance 10
// on 2000 by 1000 pixels shows 40 units across, so 0.02 per pixel. The lower bound of 1 avoids a
// division by zero.
float BaseSmoothDrag::GetRealMoveMultiply(const engine::Camera& camera) const {
    const float a = std::tan(camera.fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    engine::Transform* parent = transform().parent();
    const engine::Vector3 at = parent ? parent->position() : engine::Vector3::zero;
    const float D = engine::Vector3::Distance(camera.transform().position(), at);
    const float width = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float height = static_cast<float>(std::max(engine::Screen::height(), 1));
    return (width / height) * D * a * 2.0f / width;
}

void BaseSmoothDrag::Touch_On_TouchStart(const touch::Gesture& gesture) {
    // Kept for the whole touch, so a finger that starts on the interface and slides off it still
    // does not drag.
    ifHitUI = TTool::IfHitUI(gesture.position, false);
    if (ifHitUI) return;
    engine::Camera* camera = engine::Camera::main();
    moveMultiplyValue = camera ? GetRealMoveMultiply(*camera) : 0.0f;
    engine::Transform* parent = transform().parent();
    const engine::Vector3 right = parent ? parent->right() : engine::Vector3::right;
    // The row's axis is seen from the camera and its depth dropped, so a tilted row follows the
    // finger along its slant on the screen. Without a camera the scale is 0 and a drag leaves the
    // row in place.
    const engine::Vector3 local = camera ? camera->transform().InverseTransformDirection(right) : right;
    dir = engine::Vector2(local.x, local.y).normalized();
    isSpring = false;
}

void BaseSmoothDrag::Touch_On_TouchDown(const touch::Gesture& gesture) {
    if (ifHitUI) return;
    engine::Vector3 p = transform().localPosition();
    const float delta = engine::Vector2::Dot(gesture.deltaPosition, dir);
    // No resistance past the ends: a band from half a spacing before the
    // first item to half a spacing beyond the last holds no position of a
    // row (its lower bound lies above its upper one), so the row follows the
    // finger at the full rate up to the clamp.
    const float f = 1.0f;
    // The root may go one spacing past either end: four items 5 apart rest between 0 and -15, and
    // the drag is held between 5 and -20.
    minChirldPos = -distance * static_cast<float>(ChildrenCount());
    float x = p.x + delta * moveMultiplyValue * f;
    if (x > distance || x < minChirldPos) x = std::clamp(x, minChirldPos, distance);
    p.x = x;
    transform().SetLocalPosition(p);
}

void BaseSmoothDrag::Touch_On_TouchUp(const touch::Gesture& gesture) {
    if (ifHitUI) return;
    CheckSpring(engine::Vector2::Dot(gesture.deltaPosition, dir));
    OnRelease(lastReleaseIndex_);
}

void BaseSmoothDrag::Update() {
    if (!isSpring) return;
    springTime += engine::Time::deltaTime();
    // Capping the time makes the last frame evaluate the curve at exactly 1 before the spring
    // stops. A `totalTime` of 0 goes straight to the curve's end.
    if (springTime > totalTime) {
        springTime = totalTime;
        isSpring = false;
    }
    percent = totalTime > 0 ? springTime / totalTime : 1.0f;
    // The clamp keeps a curve that overshoots from carrying the row past its target.
    const float factor = engine::Mathf::Clamp01(ani.Evaluate(percent));
    transform().SetLocalPosition(engine::Vector3::LerpUnclamped(startAniPos, endAniPos, factor));
}

void BaseSmoothDrag::LateUpdate() { Layout(); }

void BaseSmoothDrag::Layout() {
    const float x = transform().localPosition().x;
    const auto& children = entity().children();
    if (arcMode) {
        const float R = ardRadius;
        int a = 0;
        for (engine::Entity* child : children) {
            if (!child->activeSelf()) continue;
            // The angle is 0 for the item in front. With x = -5, spacing 5 and radius 8, slot 1
            // sits at (5, 0, 0) unrotated, while slot 2 has -0.625 rad and swings to about x =
            // 9.68, z = -1.51. Inactive items take no slot, so the others close the gap.
            const float theta = (-x - distance * static_cast<float>(a)) / R;
            child->transform().SetLocalPosition({-x - R * std::sin(theta), 0, R * std::cos(theta) - R});
            child->transform().SetLocalRotation(engine::Quaternion::Euler(0, theta * -57.29578f, 0));
            ++a;
        }
        return;
    }
    if (!activateForwardFocus) return;
    const int n = std::min(ChildrenCount(), static_cast<int>(children.size()));
    for (int i = 0; i < n; ++i) {
        engine::Transform& t = children[static_cast<size_t>(i)]->transform();
        engine::Vector3 p = t.localPosition();
        const float dist = std::fabs(x + p.x);
        // Falls off linearly from `d` at the centre to 0 at `limitX`: with 4 and -1, an item 1
        // unit off centre gets 3 * -1 / 4 = -0.75.
        p.z = dist > limitX ? 0.0f : (limitX - dist) * d / limitX;
        t.SetLocalPosition(p);
    }
}

}  // namespace game
