/*
 * Turns scripted input into the per-frame state that the queries read. BeginFrame runs on the
 * world's early update, ahead of starts, fixed steps and updates: it drops last frame's edges,
 * ages the touches, applies the next script frame and mirrors the first finger to the mouse. Mouse
 * buttons share the held, down and up tables with the keys, offset by kMouseFirst. The three touch
 * vectors run in parallel, so an index must mean the same finger in each.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine {
namespace {
constexpr int kMouseFirst = static_cast<int>(KeyCode::Mouse0);
constexpr int kMouseButtons = 7;

}  // namespace

InputService::InputService(World& world) : world_(world) {
    // The callback captures this, so the subscription must not outlive the service.
    earlyUpdate_ = world.onEarlyUpdate.Subscribe([this] { BeginFrame(); });
    downThisFrame_.reserve(8);
    upThisFrame_.reserve(8);
    touches_.reserve(10);
    touchChangedAt_.reserve(10);
    touchLastPosition_.reserve(10);
}

// The service is made on first use. If that happens after a frame's early update, script input
// begins with the next frame.
InputService& Input::Service() { return World::Current().Service<InputService>(); }

const Touch& InputService::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        static const Touch none{};
        Debug::LogError("Input::GetTouch: index " + std::to_string(index) + " out of range (" +
                        std::to_string(touchCount()) + " touches)");
        return none;
    }
    // The reference points into touches_ and holds only until that vector changes, at the latest
    // when a later BeginFrame adds or removes fingers.
    return touches_[static_cast<size_t>(index)];
}

bool InputService::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && held_[static_cast<size_t>(kMouseFirst + button)];
}
bool InputService::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && down_[static_cast<size_t>(kMouseFirst + button)];
}
bool InputService::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && up_[static_cast<size_t>(kMouseFirst + button)];
}

// Pressing a held key is ignored, so it gives no second down edge. The code is also noted in
// downThisFrame_, which lets BeginFrame clear just the flags that were set. Code 0 is never
// recorded.
void InputService::PressKeyCode(int code) {
    if (code <= 0 || code >= kKeyCodeLimit) return;
    const auto i = static_cast<size_t>(code);
    if (held_[i]) return;
    held_[i] = true;
    down_[i] = true;
    ++heldCount_;
    downThisFrame_.push_back(code);
}

void InputService::ReleaseKeyCode(int code) {
    if (code <= 0 || code >= kKeyCodeLimit) return;
    const auto i = static_cast<size_t>(code);
    if (!held_[i]) return;
    held_[i] = false;
    // A key pressed and released within one frame reads as both down and up, but not held.
    up_[i] = true;
    --heldCount_;
    upThisFrame_.push_back(code);
}

Touch* InputService::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Drops all keys and touches without reporting any up edges. The mouse position, the scroll and
// the typed text stay as they are.
void InputService::ResetInputAxes() {
    for (int code = 1; code < kKeyCodeLimit; ++code) {
        const auto i = static_cast<size_t>(code);
        held_[i] = down_[i] = up_[i] = false;
    }
    heldCount_ = 0;
    downThisFrame_.clear();
    upThisFrame_.clear();
    touches_.clear();
    touchChangedAt_.clear();
    touchLastPosition_.clear();
    mouseFromTouch_ = false;
}

void InputService::Apply(const InputScript::Action& a) {
    using Kind = InputScript::Kind;
    // Unscaled time, so touch durations stay right while the game is slowed or paused.
    const double now = world_.time().unscaledTime;
    switch (a.kind) {
        case Kind::KeyDown: PressKeyCode(a.code); break;
        case Kind::KeyUp: ReleaseKeyCode(a.code); break;
        case Kind::Text: inputString_ += a.text; break;
        case Kind::TouchBegin: {
            if (FindTouch(a.code)) {
                Debug::LogWarning("input script: finger " + std::to_string(a.code) + " is already down");
                break;
            }
            // With multi-touch off, a further finger is never listed, so its later moves and lifts
            // find nothing and are ignored.
            if (!multiTouchEnabled && !touches_.empty()) break;
            Touch t;
            t.fingerId = a.code;
            t.position = t.rawPosition = a.position;
            t.phase = TouchPhase::Began;
            touches_.push_back(t);
            touchChangedAt_.push_back(now);
            touchLastPosition_.push_back(a.position);
            break;
        }
        case Kind::TouchMove: {
            Touch* t = FindTouch(a.code);
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) break;
            // The position in touches_ also selects the finger's entries in the two parallel
            // vectors.
            const size_t i = static_cast<size_t>(t - touches_.data());
            t->position = a.position;
            if (t->phase == TouchPhase::Began) break;  // a new finger reports no movement yet
            // Measured from where the finger was at the start of the frame, so several moves add
            // up: from x 0 to 3 and then to 5 reports 5.
            t->deltaPosition = a.position - touchLastPosition_[i];
            if (t->deltaPosition.sqrMagnitude() > 0.0f) {
                t->phase = TouchPhase::Moved;
                t->deltaTime = static_cast<float>(now - touchChangedAt_[i]);
                touchChangedAt_[i] = now;
            }
            break;
        }
        case Kind::TouchEnd:
        case Kind::TouchCancel: {
            Touch* t = FindTouch(a.code);
            if (!t) break;
            const size_t i = static_cast<size_t>(t - touches_.data());
            // A lifted finger stays listed for the rest of the frame so that readers can see its
            // final phase; the next BeginFrame removes it.
            t->phase = a.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
            t->deltaTime = static_cast<float>(now - touchChangedAt_[i]);
            touchChangedAt_[i] = now;
            break;
        }
        case Kind::MouseMove: mousePosition_ = a.position; break;
        case Kind::MouseDown:
            // Checked before the offset is added, as a button outside 0 to 6 would land on the
            // code of another key.
            if (a.code >= 0 && a.code < kMouseButtons) PressKeyCode(kMouseFirst + a.code);
            break;
        case Kind::MouseUp:
            if (a.code >= 0 && a.code < kMouseButtons) ReleaseKeyCode(kMouseFirst + a.code);
            break;
        case Kind::Scroll: scroll_ += a.position; break;
    }
}

void InputService::MirrorMouseFromTouches() {
    if (!simulateMouseWithTouches) return;
    if (!touches_.empty()) {
        const Touch& first = touches_.front();
        mousePosition_ = first.position;
        // Only a finger seen in its first frame presses the button. When the first finger lifts
        // and a second moves to the front, the pointer jumps to it but the button stays up.
        if (!mouseFromTouch_ && first.phase == TouchPhase::Began) {
            mouseFromTouch_ = true;
            PressKeyCode(kMouseFirst);
        }
        if (mouseFromTouch_ && (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled)) {
            mouseFromTouch_ = false;
            ReleaseKeyCode(kMouseFirst);
        }
    } else if (mouseFromTouch_) {
        // Reached when the finger left the list while mirroring was switched off; the button is
        // released once it is on again.
        mouseFromTouch_ = false;
        ReleaseKeyCode(kMouseFirst);
    }
}

void InputService::BeginFrame() {
    for (int code : downThisFrame_) down_[static_cast<size_t>(code)] = false;
    for (int code : upThisFrame_) up_[static_cast<size_t>(code)] = false;
    downThisFrame_.clear();
    upThisFrame_.clear();
    scroll_ = Vector2();
    inputString_.clear();

    // Lifted fingers leave; the rest hold still until the script moves them.
    for (size_t i = touches_.size(); i-- > 0;) {
        const TouchPhase p = touches_[i].phase;
        if (p == TouchPhase::Ended || p == TouchPhase::Canceled) {
            // Goes from the back, so an erase does not shift entries still to be checked. All
            // three vectors must lose the same index.
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            touchChangedAt_.erase(touchChangedAt_.begin() + static_cast<std::ptrdiff_t>(i));
            touchLastPosition_.erase(touchLastPosition_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].phase = TouchPhase::Stationary;
        touches_[i].deltaPosition = Vector2();
        // Remembers the start of the frame as the base for movement applied below.
        touchLastPosition_[i] = touches_[i].position;
    }

    // When the script has no frame to give, held keys stay held and the fingers rest.
    if (script_.PopFrame(frame_))
        for (const auto& a : frame_) Apply(a);
    // Must follow the script's actions, to use the first finger's final position and phase.
    // Subscribers are told last and so see the finished state.
    MirrorMouseFromTouches();
    onInputUpdated.Invoke();
}

}  // namespace engine
