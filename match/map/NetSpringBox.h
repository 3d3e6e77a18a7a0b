#pragma once
// Spring pads that launch tanks and loose physics bodies into the air. The
// tank launch is decided on the server and carried out where the tank is
// simulated; loose bodies (on the default layer, without a tank) are
// launched by every peer whose physics reports them, and the rigid-body sync
// corrects the synchronised ones. Launch speeds follow the battle gravity:
// s(f) = f flattened × 7 + up × 26 × max(|g|, 18) / 40 (24.7 up at the
// battle gravity, 11.7 on the moon).
//
// The pad's animation plays at once for a stand-alone level; in an online
// battle the launched player sees it at once and everybody else 8 physics
// steps later, when the launch reaches them.
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"
#include "match/map/NetTankEnterDetector.h"

namespace engine {
class Animation;
class Collider;
class Entity;
class Rigidbody;
}  // namespace engine

namespace game {

class NetSpringBox : public NetTankEnterDetector {
public:
    static constexpr int kRemoteAniDelaySteps = 8;

    void OnTankEnter(NetTankBody& tank) override;
    // A loose body entered the pad (every peer).
    virtual void OnRigidBodyEnter(engine::Rigidbody& body);
    void OnTriggerEnter(engine::Collider& other) override;

    // Server only: plays the pad's animation for `launched` where it is seen.
    void SpringAni(engine::Entity* launched);

    // client call, reliable
    void RpcSpringAni(engine::Entity* launched);
    void UserCode_RpcSpringAni(engine::Entity* launched);
    static const netcode::RemoteCallId kRpcSpringAni;

    // settings (template data)
    engine::Handle<engine::Animation> springAni;
    float horMulti = 1;
    float verMulti = 1;

    int32_t springAniPlays = 0;  // times the animation was started on this peer

protected:
    void PlayAni();
    // A loose body's launch toward the pad's centre.
    engine::Vector3 TowardCentre(engine::Rigidbody& body) const;

private:
    engine::Routine PlayAniAfterSteps(int steps);
};

// Launches along the pad's right axis, tanks and bodies alike.
class NetDirectSpringBox : public NetSpringBox {
public:
    void OnTankEnter(NetTankBody& tank) override;
    void OnRigidBodyEnter(engine::Rigidbody& body) override;
};

// Launches straight up with the vertical speed alone.
class NetStraightSpringBox : public NetSpringBox {
public:
    void OnTankEnter(NetTankBody& tank) override;
    void OnRigidBodyEnter(engine::Rigidbody& body) override;
};

// Launches a tank along its own facing with its own spring jump.
class NetObjDirSpringBox : public NetSpringBox {
public:
    void OnTankEnter(NetTankBody& tank) override;
};

// The local pad of every peer: only the local player's tank jumps, always 6
// forward and 30 up whatever the gravity.
class SpringBox : public TEngineBehaviour {
public:
    static constexpr float kForward = 6;
    static constexpr float kUp = 30;

    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
