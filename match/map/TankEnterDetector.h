#pragma once
// The local base of map objects that react to tanks, on every peer: plain
// enter and exit events from the physics engine's trigger callbacks, for
// colliders that are no triggers and move with a body carrying a tank.
// TankEnterTrigger raises a scene event on each enter; the mirror boxes have
// no behaviour of their own.
#include <functional>
#include <vector>

#include "framework/core/TEngineBehaviour.h"
#include "match/map/NetTankEnterDetector.h"

namespace engine {
class Collider;
}

namespace game {

class BaseTankBody;

class TankEnterDetector : public TEngineBehaviour {
public:
    virtual void OnTankEnter(BaseTankBody&) {}
    virtual void OnTankExit(BaseTankBody&) {}

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The tank a collider moves with; none for a trigger or a collider
    // without a body.
    static BaseTankBody* TankOf(engine::Collider& other);
};

class TankEnterTrigger : public TankEnterDetector {
public:
    void Awake() override;
    void OnTankEnter(BaseTankBody& tank) override;

    // The designer's scene event, raised on every enter.
    std::vector<std::function<void()>> trig;
};

class MirrorControlBox : public TankEnterDetector {};

class NetMirrorControlBox : public NetTankEnterDetector {};

}  // namespace game
