#pragma once
// The bridges of a mission map: the entrance bridge, on which the player's
// tank starts and beside which the map slides in, and the exit bridge, which
// slides in beyond the opened exit. Each slides 40 units along its right
// axis, and twice a second tests whether the local player's tank is on it,
// calling the enter or exit operation when that changes. A deactivated
// bridge (slid out) does not test.
//
// The entrance bridge's enter and leave events are the world's; the map's
// controller turns them into the mission's steps.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class World;
}

namespace game {

class TPosition;

class BaseConstructBridge : public TEngineBehaviour {
public:
    static constexpr float ANI_HIGHT = 40;      // slide distance
    static constexpr float INTERVAL = 0.5f;     // seconds between two tests
    static constexpr float RECT_HEIGHT = 2.0f;  // cell size
    static constexpr float RECT_WIDTH = 3.0f;
    // The part of the deck a tank counts as on, in the bridge's space.
    static constexpr float kHalfWidth = 1.5f;  // |z|
    static constexpr float kMinHeight = 1.8f;  // y
    static constexpr float kMaxHeight = 5.0f;

    engine::Handle<TPosition> tPos;  // the slide; template data, made on first use when missing
    float t = 0;                     // seconds since the last test
    bool entered = false;            // the local player's tank is on the bridge

    // the slide
    // Activates the bridge and slides it in from to + 40 x its right axis to `to`.
    virtual void AnimateIn(const engine::Vector3& to);
    // Slides it 40 units back along its right axis, then deactivates it.
    void AnimateOut();
    void OnAnimateOut(bool forward);
    // A slide in or out is under way.
    bool Sliding() const;

    // presence
    virtual bool IsEntrance() const = 0;
    virtual void OnAllPlayerTankExit() = 0;
    virtual void OnAllPlayerTankEnter() = 0;
    bool Entered() const { return entered; }
    // A change to true calls the enter operation, to false the exit one.
    void SetEntered(bool value);
    // Whether the point (world) lies on the deck.
    bool CheckInBound(const engine::Vector3& position) const;

    void Update() override;

protected:
    // The deck's extent along the bridge's x axis.
    virtual float MinX() const = 0;
    virtual float MaxX() const = 0;

private:
    TPosition& Tween();
    engine::Subscription outSub_;
};

class Construct_EntranceBridge : public BaseConstructBridge {
public:
    // Raised when the local player's tank drives onto the bridge and off it.
    static engine::Event<>& OnTankEnter(engine::World& world);
    static engine::Event<>& OnTankLeft(engine::World& world);

    // Spawn poses on the deck; the third is the player's start in a test play.
    std::vector<engine::Handle<engine::Transform>> poses;

    bool IsEntrance() const override { return true; }
    void OnAllPlayerTankExit() override;
    void OnAllPlayerTankEnter() override;

protected:
    float MinX() const override { return -18; }
    float MaxX() const override { return 0; }
};

class Construct_ExitBridge : public BaseConstructBridge {
public:
    // Also lets the camera-turning regions below the bridge trigger again.
    void AnimateIn(const engine::Vector3& to) override;
    bool IsEntrance() const override { return false; }
    void OnAllPlayerTankExit() override {}
    void OnAllPlayerTankEnter() override {}

protected:
    float MinX() const override { return 1.5f; }
    float MaxX() const override { return 10.5f; }
};

}  // namespace game
