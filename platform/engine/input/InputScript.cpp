/*
 * Queues input as a row of frames and hands them out from the front. Each builder call stores an
 * Action in the frame under the cursor, and the compound gestures chain those calls with waits.
 * PopFrame removes the front frame and shifts the cursor with it, keeping later calls aligned.
 */
#include "engine/input/InputScript.h"

#include <algorithm>

namespace engine {

std::vector<InputScript::Action>& InputScript::At(int offset) {
    // A negative offset counts as 0. On an empty queue, offset 3 creates four frames, and the
    // first three stay empty.
    const size_t index = static_cast<size_t>(std::max(0, offset));
    while (frames_.size() <= index) frames_.emplace_back();
    return frames_[index];
}

InputScript& InputScript::Add(Action a) {
    At(cursor_).push_back(std::move(a));
    return *this;
}

InputScript& InputScript::KeyDown(KeyCode key) { return Add({Kind::KeyDown, static_cast<int>(key), {}, {}}); }
InputScript& InputScript::KeyUp(KeyCode key) { return Add({Kind::KeyUp, static_cast<int>(key), {}, {}}); }

InputScript& InputScript::PressKey(KeyCode key) {
    KeyDown(key);
    Wait(1);
    return KeyUp(key);
}

InputScript& InputScript::TypeText(std::string_view utf8) { return Add({Kind::Text, 0, {}, std::string(utf8)}); }

InputScript& InputScript::TouchBegin(int fingerId, Vector2 position) {
    return Add({Kind::TouchBegin, fingerId, position, {}});
}
InputScript& InputScript::TouchMove(int fingerId, Vector2 position) {
    return Add({Kind::TouchMove, fingerId, position, {}});
}
InputScript& InputScript::TouchEnd(int fingerId) { return Add({Kind::TouchEnd, fingerId, {}, {}}); }
InputScript& InputScript::TouchCancel(int fingerId) { return Add({Kind::TouchCancel, fingerId, {}, {}}); }

InputScript& InputScript::Tap(int fingerId, Vector2 position) {
    TouchBegin(fingerId, position);
    Wait(1);
    return TouchEnd(fingerId);
}

InputScript& InputScript::Drag(int fingerId, Vector2 from, Vector2 to, int frames) {
    TouchBegin(fingerId, from);
    // At least one step, so the division below never has a zero divisor. From x 0 to 100 in 4
    // frames, the moves land on 25, 50, 75 and 100.
    frames = std::max(1, frames);
    for (int i = 1; i <= frames; ++i) {
        Wait(1);
        TouchMove(fingerId, Vector2::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(frames)));
    }
    Wait(1);
    return TouchEnd(fingerId);
}

InputScript& InputScript::MouseMove(Vector2 position) { return Add({Kind::MouseMove, 0, position, {}}); }
InputScript& InputScript::MouseDown(int button) { return Add({Kind::MouseDown, button, {}, {}}); }
InputScript& InputScript::MouseUp(int button) { return Add({Kind::MouseUp, button, {}, {}}); }
InputScript& InputScript::Scroll(Vector2 delta) { return Add({Kind::Scroll, 0, delta, {}}); }

InputScript& InputScript::Wait(int frames) {
    cursor_ += std::max(0, frames);
    return *this;
}

void InputScript::Clear() {
    frames_.clear();
    cursor_ = 0;
}

bool InputScript::PopFrame(std::vector<Action>& out) {
    out.clear();
    if (frames_.empty()) {
        // A wait with no action queued after it is dropped here.
        cursor_ = 0;
        return false;
    }
    std::swap(out, frames_.front());
    frames_.pop_front();
    // The remaining frames each moved down one index, so a cursor at 3 becomes 2 to stay on the
    // same frame.
    cursor_ = std::max(0, cursor_ - 1);
    return true;
}

}  // namespace engine
