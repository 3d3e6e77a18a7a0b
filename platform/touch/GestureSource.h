#pragma once
// Turns the engine's touches into gesture events, once per update at frame
// start, right after the input is read. One source per world.
//
// Order within an update, finger by finger in the order they went down:
//   touch start (first frame), touch held (every later frame the finger stays,
//   moving or not), swipe start / swipe while it travels, and in the frame it
//   lifts: swipe end (when it swiped) or simple / double tap (when it tapped),
//   then touch end. The two-finger events follow the single-finger ones:
//   start in the update a second finger lands, held every update while two or
//   more are down, end in the update the count falls below two.
//
// Rules (thresholds are settings):
// - A finger swipes once it is more than swipeThreshold pixels from where it
//   started; from then on it never taps.
// - A tap is a lift that never swiped, at most maxTapDuration after its start.
// - A tap raises the simple tap at once. A tap that ends within doubleTapTime
//   of the previous simple tap's end, and starts within doubleTapDistance of
//   it, raises a double tap instead of a second simple tap, and the pair is
//   used up: a third tap is a simple tap again.
// - Fingers that start while another is down still make their own taps and
//   swipes. A cancelled touch ends without a tap or a swipe end.
#include <array>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "touch/Gesture.h"

namespace touch {

struct GestureSettings {
    float swipeThreshold = 20.0f;     // pixels
    float maxTapDuration = 0.5f;      // seconds
    float doubleTapTime = 0.3f;       // seconds between the two taps' ends
    float doubleTapDistance = 80.0f;  // pixels between the two taps' starts
    // When on, records tell whether their touch started over the interface.
    bool uiCompatibility = false;
};

class GestureSource : public engine::WorldService {
public:
    explicit GestureSource(engine::World& world);
    // The current world's source.
    static GestureSource& Current();
    // The source of the given world (a component listens to its own world's).
    static GestureSource& Of(engine::World& world);

    GestureSettings settings;
    void SetUICompatibility(bool on) { settings.uiCompatibility = on; }

    // one finger
    engine::Event<const Gesture&> onTouchStart;
    engine::Event<const Gesture&> onTouchDown;  // held, every update
    engine::Event<const Gesture&> onTouchUp;
    engine::Event<const Gesture&> onSimpleTap;
    engine::Event<const Gesture&> onDoubleTap;
    engine::Event<const Gesture&> onSwipeStart;
    engine::Event<const Gesture&> onSwipe;
    engine::Event<const Gesture&> onSwipeEnd;
    // two fingers
    engine::Event<const Gesture&> onTouchStart2Fingers;
    engine::Event<const Gesture&> onTouchDown2Fingers;
    engine::Event<const Gesture&> onTouchUp2Fingers;

    int fingersDown() const { return fingersDown_; }

private:
    static constexpr int kMaxFingers = 10;
    struct Finger {
        bool down = false;
        int fingerId = -1;
        engine::Vector2 start;
        engine::Vector2 last;
        double startTime = 0;
        double lastTime = 0;
        bool swiping = false;
        bool isOverGui = false;
        engine::Handle<engine::Entity> picked;
    };
    void Update();
    Finger* FingerFor(int fingerId, bool create);
    void Fill(Gesture& g, const Finger& f, engine::Vector2 position, double now, int touchCount) const;
    void Lift(Finger& f, engine::Vector2 position, double now, int touchCount, bool canceled);
    void TwoFingers(double now, int touchCount);
    void PickUI(Finger& f, engine::Vector2 position) const;

    engine::World& world_;
    engine::Subscription inputUpdated_;
    std::array<Finger, kMaxFingers> fingers_{};
    int fingersDown_ = 0;

    // the last simple tap, waiting for a possible second one
    bool tapPending_ = false;
    double lastTapEnd_ = 0;
    engine::Vector2 lastTapStart_;

    // two-finger gesture
    bool twoActive_ = false;
    engine::Vector2 twoStart_;
    engine::Vector2 twoLast_;
    double twoStartTime_ = 0;
    double twoLastTime_ = 0;
    Gesture scratch_;
};

}  // namespace touch
