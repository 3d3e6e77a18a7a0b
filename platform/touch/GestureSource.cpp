/*
 * Keeps a slot for each tracked finger and compares its touch with the slot's start and last
 * values to decide which gesture events to raise. The input service's update event drives Update,
 * which walks the touches, hands lifted ones to Lift and finishes with TwoFingers. Every event
 * passes the same scratch_ record, which is refilled as the update goes on, so a handler that
 * wants to keep a gesture has to copy it.
 */
#include "touch/GestureSource.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"

namespace touch {

using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

namespace {
// A cancelled touch counts as lifting too, so that its slot is released.
bool Lifting(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// The longer axis wins and a tie goes to the vertical one: (-30, 10) is Left, (5, 5) is Up.
SwipeDirection DirectionOf(Vector2 v) {
    if (v.sqrMagnitude() <= 0.0f) return SwipeDirection::None;
    if (engine::Mathf::Abs(v.x) > engine::Mathf::Abs(v.y))
        return v.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    return v.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
}
}  // namespace

GestureSource::GestureSource(engine::World& world) : world_(world) {
    // The input service is created first, so its frame runs before ours.
    inputUpdated_ = world.Service<engine::InputService>().onInputUpdated.Subscribe([this] { Update(); });
}

GestureSource& GestureSource::Current() { return Of(engine::World::Current()); }

GestureSource& GestureSource::Of(engine::World& world) { return world.Service<GestureSource>(); }

// A slot returned for a new finger is not claimed yet. The caller must set down, or the next new
// finger would get the same slot.
GestureSource::Finger* GestureSource::FingerFor(int fingerId, bool create) {
    for (Finger& f : fingers_)
        if (f.down && f.fingerId == fingerId) return &f;
    if (!create) return nullptr;
    for (Finger& f : fingers_)
        if (!f.down) return &f;
    return nullptr;  // more fingers than a screen reports
}

// Runs once, when the touch starts. The answer stays in the slot, so switching the setting or
// sliding onto another element does not change a touch under way.
void GestureSource::PickUI(Finger& f, Vector2 position) const {
    f.isOverGui = false;
    f.picked = nullptr;
    if (!settings.uiCompatibility) return;
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return;
    if (engine::Entity* hit = es->TopmostHit(position)) {
        f.isOverGui = true;
        f.picked = hit;
    }
}

void GestureSource::Fill(Gesture& g, const Finger& f, Vector2 position, double now, int touchCount) const {
    g = Gesture{};
    g.fingerIndex = f.fingerId;
    g.touchCount = touchCount;
    g.position = position;
    g.startPosition = f.start;
    // Measured from the slot's last values, so those may move on only after the record is filled.
    // With start x 100, last x 110 and position x 125, the delta is 15 and the swipe vector 25.
    g.deltaPosition = position - f.last;
    g.deltaTime = static_cast<float>(now - f.lastTime);
    g.actionTime = static_cast<float>(now - f.startTime);
    g.swipeVector = position - f.start;
    g.swipeLength = g.swipeVector.magnitude();
    g.swipe = DirectionOf(g.swipeVector);
    g.isOverGui = f.isOverGui;
    g.pickedUIElement = f.picked;
}

void GestureSource::Lift(Finger& f, Vector2 position, double now, int touchCount, bool canceled) {
    Fill(scratch_, f, position, now, touchCount);
    if (canceled) {
        // a cancelled touch neither taps nor ends a swipe
    } else if (f.swiping) {
        onSwipeEnd.Invoke(scratch_);
    } else if (now - f.startTime <= settings.maxTapDuration + 1e-9) {
        // The pending tap belongs to the source, not to a finger, so the second tap may come from
        // another one. With the default settings, taps ending at 1.00 and 1.25 that start 30
        // pixels apart make a double tap. The 1e-9 absorbs rounding for a time right at the limit.
        const bool doubleTap = tapPending_ && now - lastTapEnd_ <= settings.doubleTapTime + 1e-9 &&
                               Vector2::Distance(f.start, lastTapStart_) <= settings.doubleTapDistance;
        if (doubleTap) {
            tapPending_ = false;
            onDoubleTap.Invoke(scratch_);
        } else {
            // A tap that came too late or too far away replaces the pending one and can itself
            // begin a double tap.
            tapPending_ = true;
            lastTapEnd_ = now;
            lastTapStart_ = f.start;
            onSimpleTap.Invoke(scratch_);
        }
    }
    onTouchUp.Invoke(scratch_);
    f.down = false;
    f.fingerId = -1;
    f.picked = nullptr;
}

void GestureSource::Update() {
    const engine::InputService& input = world_.Service<engine::InputService>();
    const std::vector<Touch>& touches = input.touches();
    const int count = static_cast<int>(touches.size());
    fingersDown_ = count;
    const double now = world_.time().unscaledTime;

    for (const Touch& t : touches) {
        Finger* f = FingerFor(t.fingerId, false);
        if (!f) {
            // A new finger; one that lifts in its first frame still starts first.
            f = FingerFor(t.fingerId, true);
            // With all slots taken the touch is skipped, and later updates try it again as a new
            // finger.
            if (!f) continue;
            *f = Finger{};
            f->down = true;
            f->fingerId = t.fingerId;
            f->start = f->last = t.position;
            f->startTime = f->lastTime = now;
            PickUI(*f, t.position);
            Fill(scratch_, *f, t.position, now, count);
            onTouchStart.Invoke(scratch_);
            if (!Lifting(t.phase)) continue;
        }
        if (Lifting(t.phase)) {
            Lift(*f, t.position, now, count, t.phase == TouchPhase::Canceled);
            continue;
        }
        Fill(scratch_, *f, t.position, now, count);
        onTouchDown.Invoke(scratch_);
        // Exactly 20 pixels at the default threshold is not yet a swipe. The update that crosses
        // it raises the swipe start in place of a swipe.
        if (!f->swiping && Vector2::Distance(t.position, f->start) > settings.swipeThreshold) {
            f->swiping = true;
            onSwipeStart.Invoke(scratch_);
        } else if (f->swiping && scratch_.deltaPosition.sqrMagnitude() > 0.0f) {
            onSwipe.Invoke(scratch_);
        }
        f->last = t.position;
        f->lastTime = now;
    }
    TwoFingers(now, count);
}

void GestureSource::TwoFingers(double now, int touchCount) {
    const std::vector<Touch>& touches = world_.Service<engine::InputService>().touches();
    const bool pair = touches.size() >= 2;
    const bool pairLifting = pair && (Lifting(touches[0].phase) || Lifting(touches[1].phase));
    // A pair that is already lifting when first seen starts nothing, so start and end cannot fall
    // in the same update.
    if (!twoActive_ && (!pair || pairLifting)) return;

    // These values stand when fewer than two touches remain: the end record then repeats the last
    // midpoint, with no movement and a distance of 0.
    Vector2 mid = twoLast_;
    float distance = 0.0f;
    if (pair) {
        mid = (touches[0].position + touches[1].position) * 0.5f;
        distance = Vector2::Distance(touches[0].position, touches[1].position);
    }
    const bool starting = !twoActive_;
    if (starting) {
        twoActive_ = true;
        // Setting last to the current midpoint gives the start record a zero delta.
        twoStart_ = twoLast_ = mid;
        twoStartTime_ = twoLastTime_ = now;
    }
    scratch_ = Gesture{};
    scratch_.fingerIndex = -1;
    scratch_.touchCount = touchCount;
    scratch_.position = mid;
    scratch_.startPosition = twoStart_;
    scratch_.deltaPosition = mid - twoLast_;
    scratch_.deltaTime = static_cast<float>(now - twoLastTime_);
    scratch_.actionTime = static_cast<float>(now - twoStartTime_);
    scratch_.twoFingerDistance = distance;
    scratch_.swipeVector = mid - twoStart_;
    scratch_.swipeLength = scratch_.swipeVector.magnitude();
    scratch_.swipe = DirectionOf(scratch_.swipeVector);
    twoLast_ = mid;
    twoLastTime_ = now;
    if (!pair || pairLifting) {
        // Cleared as soon as one of the first two touches lifts. If two others stay down, the next
        // update starts a new gesture with them.
        twoActive_ = false;
        onTouchUp2Fingers.Invoke(scratch_);
    } else if (starting) {
        onTouchStart2Fingers.Invoke(scratch_);
    } else {
        onTouchDown2Fingers.Invoke(scratch_);
    }
}

}  // namespace touch
