#pragma once
// A frame-by-frame script of input: what the player's fingers, keys and mouse
// do, queued by tests and by the headless app and fed to Input one frame at a
// time at the start of each frame.
//
// Calls land in the frame at the cursor. The cursor starts at the next frame
// to run; Wait(n) moves it n frames later, and the compound helpers (PressKey,
// Tap, Drag) leave it on their last frame, so chained calls read in order:
//
//   script.Tap(0, {500, 300}).Wait(5).Tap(0, {500, 300});   // two taps 5 frames apart
//   script.PressKey(KeyCode::Escape);                         // down next frame, up the one after
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

class InputScript {
public:
    // keys
    InputScript& KeyDown(KeyCode key);
    InputScript& KeyUp(KeyCode key);
    InputScript& PressKey(KeyCode key);            // down at the cursor, up one frame later
    InputScript& TypeText(std::string_view utf8);  // characters typed in the cursor's frame

    // fingers (positions in screen pixels, y up)
    InputScript& TouchBegin(int fingerId, Vector2 position);
    InputScript& TouchMove(int fingerId, Vector2 position);
    InputScript& TouchEnd(int fingerId);
    InputScript& TouchCancel(int fingerId);
    InputScript& Tap(int fingerId, Vector2 position);  // begin at the cursor, end one frame later
    // Begins at from, moves in `frames` equal steps to to, ends one frame after arriving.
    InputScript& Drag(int fingerId, Vector2 from, Vector2 to, int frames);

    // mouse
    InputScript& MouseMove(Vector2 position);
    InputScript& MouseDown(int button);
    InputScript& MouseUp(int button);
    InputScript& Scroll(Vector2 delta);

    InputScript& Wait(int frames = 1);

    bool empty() const { return frames_.empty(); }
    size_t pendingFrames() const { return frames_.size(); }
    void Clear();

    // input side
    enum class Kind {
        KeyDown,
        KeyUp,
        Text,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        Scroll
    };
    struct Action {
        Kind kind;
        int code = 0;  // key code, finger id or mouse button
        Vector2 position;
        std::string text;
    };
    // Takes the actions of the next frame off the queue; false when none is queued.
    bool PopFrame(std::vector<Action>& out);

private:
    std::vector<Action>& At(int offset);
    InputScript& Add(Action a);

    std::deque<std::vector<Action>> frames_;
    int cursor_ = 0;
};

}  // namespace engine
