#pragma once
// What the player's fingers, keys and mouse do this frame. Input is the
// static face the game reads; InputService holds the state of one world and
// advances it at the start of every frame from its InputScript.
//
// Key-down and key-up are true for exactly the frame they are fed in. A touch
// reports Began in its first frame, Moved or Stationary while held, Ended (or
// Canceled) in the frame it lifts, and is gone the frame after. With
// simulateMouseWithTouches (the default) the first finger also moves the
// mouse and holds button 0, as on a phone.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector3.h"

namespace engine {

class InputService : public WorldService {
public:
    explicit InputService(World& world);

    InputScript& script() { return script_; }

    // keys
    bool GetKey(KeyCode key) const { return Flag(key, held_); }
    bool GetKeyDown(KeyCode key) const { return Flag(key, down_); }
    bool GetKeyUp(KeyCode key) const { return Flag(key, up_); }
    bool anyKey() const { return heldCount_ > 0; }
    bool anyKeyDown() const { return !downThisFrame_.empty(); }
    const std::string& inputString() const { return inputString_; }

    // touches, in the order their fingers went down
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }
    bool touchSupported = true;
    bool multiTouchEnabled = true;
    bool simulateMouseWithTouches = true;

    // mouse
    Vector3 mousePosition() const { return Vector3(mousePosition_.x, mousePosition_.y, 0.0f); }
    Vector2 mouseScrollDelta() const { return scroll_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool mousePresent = true;

    // Forgets every held key, button and touch (focus loss).
    void ResetInputAxes();

    // Applies one frame of input; the world calls it at frame start.
    void BeginFrame();
    // Raised after each frame's input is applied (the gesture source listens).
    Event<> onInputUpdated;

private:
    static bool Flag(KeyCode key, const std::array<bool, kKeyCodeLimit>& set) {
        const int v = static_cast<int>(key);
        return v > 0 && v < kKeyCodeLimit && set[static_cast<size_t>(v)];
    }
    void Apply(const InputScript::Action& a);
    void PressKeyCode(int code);
    void ReleaseKeyCode(int code);
    Touch* FindTouch(int fingerId);
    void MirrorMouseFromTouches();

    World& world_;
    InputScript script_;
    std::vector<InputScript::Action> frame_;
    Subscription earlyUpdate_;

    std::array<bool, kKeyCodeLimit> held_{};
    std::array<bool, kKeyCodeLimit> down_{};
    std::array<bool, kKeyCodeLimit> up_{};
    std::vector<int> downThisFrame_;
    std::vector<int> upThisFrame_;
    int heldCount_ = 0;
    std::string inputString_;

    std::vector<Touch> touches_;
    std::vector<double> touchChangedAt_;  // unscaled time of each touch's last change
    std::vector<Vector2> touchLastPosition_;

    Vector2 mousePosition_;
    Vector2 scroll_;
    bool mouseFromTouch_ = false;
};

class Input {
public:
    static InputService& Service();
    static InputScript& Script() { return Service().script(); }

    static bool GetKey(KeyCode key) { return Service().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return Service().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return Service().GetKeyUp(key); }
    static bool anyKey() { return Service().anyKey(); }
    static bool anyKeyDown() { return Service().anyKeyDown(); }
    static const std::string& inputString() { return Service().inputString(); }

    static int touchCount() { return Service().touchCount(); }
    static const Touch& GetTouch(int index) { return Service().GetTouch(index); }
    static const std::vector<Touch>& touches() { return Service().touches(); }
    static bool touchSupported() { return Service().touchSupported; }
    static bool multiTouchEnabled() { return Service().multiTouchEnabled; }
    static void SetMultiTouchEnabled(bool on) { Service().multiTouchEnabled = on; }
    static bool simulateMouseWithTouches() { return Service().simulateMouseWithTouches; }
    static void SetSimulateMouseWithTouches(bool on) { Service().simulateMouseWithTouches = on; }

    static Vector3 mousePosition() { return Service().mousePosition(); }
    static Vector2 mouseScrollDelta() { return Service().mouseScrollDelta(); }
    static bool GetMouseButton(int button) { return Service().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return Service().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return Service().GetMouseButtonUp(button); }
    static void ResetInputAxes() { Service().ResetInputAxes(); }
};

}  // namespace engine
