#pragma once
// The networked base of map objects that react to tanks (pickups, spring
// pads, wormholes, the capture zone), decided on the server. It tracks the
// tanks inside its trigger volume by network id: a tank is inside from its
// first stay report until one whole physics step passes without one, or at
// once out when it dies or leaves the pool. After an enter it can switch
// itself off for `timeDuration` seconds of game time (hidden on every peer)
// and come back, optionally moved to a random spot near the map's middle.
#include <cstdint>
#include <map>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "framework/core/BaseNetworkBehaviour.h"
#include "netcode/objects/RemoteCalls.h"

namespace engine {
class AudioSource;
class Collider;
class Renderer;
}  // namespace engine

namespace game {

class BaseLifeObject;
class NetTankBody;

class NetTankEnterDetector : public BaseNetworkBehaviour {
public:
    // The map's middle and the spread of a new random spot.
    static constexpr float kMapCentre = 150;
    static constexpr float kResetSpread = 20;
    static constexpr float kResetHeight = 40;

    virtual bool CheckTankCanTrigger(NetTankBody&) { return true; }
    virtual void OnTankEnter(NetTankBody&) {}
    virtual void OnTankExit(NetTankBody*) {}

    // Server only: a new spot on the ground within 20 of (150, 150).
    void ResetPosition();
    bool Inside(uint32_t netId) const { return tanks.contains(netId); }

    // client calls, reliable
    void RpcResetPosition(const engine::Vector3& p);
    void RpcResetDetector();
    void RpcDisableMesh();
    void UserCode_RpcResetPosition(engine::Vector3 p);
    void UserCode_RpcResetDetector();
    void UserCode_RpcDisableMesh();

    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

    // settings (template data)
    bool disableAfterEnter = true;
    float timeDuration = 5;
    bool resetAfterTimeFinished = true;
    bool ifResetPosition = false;
    engine::Handle<engine::Renderer> render;
    engine::Handle<engine::AudioSource> enterSound;

    // state
    bool triggered = false;
    float startTime = 0;
    std::map<uint32_t, bool> tanks;  // network id -> reported since the last step

private:
    void OnLeave(BaseLifeObject& obj);
    void ShowRender(bool show);

    engine::Subscription deadSub_;
    engine::Subscription removedSub_;
};

}  // namespace game
