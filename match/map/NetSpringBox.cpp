/*
 * Launches tanks and loose bodies that enter a pad and plays the pad's spring animation. Each
 * entry method sets a velocity and ends in SpringAni, which goes on only where the server is
 * active: in an online battle it sends an RPC, elsewhere it plays directly. The pad variants
 * differ in the velocity alone and share the animation path. SpringBox stands apart: it pushes the
 * local player's tank itself and plays nothing.
 */
#include "match/map/NetSpringBox.h"

#include <cmath>

#include "combat/bodies/BaseTankBody.h"
#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animation.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/map/DetectorFields.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

using engine::Vector3;

template <typename T>
engine::ComponentRegistry::Builder<T> PadFields(engine::ComponentRegistry::Builder<T> b) {
    DetectorFields(b)
        .Field("springAni", &NetSpringBox::springAni)
        .Field("horMulti", &NetSpringBox::horMulti)
        .Field("verMulti", &NetSpringBox::verMulti);
    return b;
}

// Turns a direction into a launch velocity by the configuration's rule.
Vector3 S(const Vector3& f) { return Config::GetSpringChangeVelocityByForwardVec(f); }
Vector3 Up(const Vector3& s) { return {0, s.y, 0}; }

// The loose body a collider moves with, when a pad may launch it: a body
// without a tank, its collider on the default layer.
engine::Rigidbody* LooseBody(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    // Tanks are launched through OnTankEnter, so they must not be launched here as well.
    if (!body || body->entity().GetComponent<BaseTankBody>()) return nullptr;
    if (other.entity().layer() != 0) return nullptr;
    return body;
}

}  // namespace

// Both names must match the registration at the end of the file. The variants send under this id
// too, as the call belongs to the base class.
const netcode::RemoteCallId NetSpringBox::kRpcSpringAni = netcode::RemoteCalls::IdOf("NetSpringBox", "RpcSpringAni");

void NetSpringBox::OnTankEnter(NetTankBody& tank) {
    Vector3 v = tank.RigidBody() ? tank.RigidBody()->velocity() : Vector3::zero;
    // A tank that stands still or drops straight down, say at (0, -5, 0), has no horizontal
    // direction to follow, so its facing is used.
    if (std::fabs(v.x) <= 0.01f && std::fabs(v.z) <= 0.01f) v = tank.transform().forward();
    const Vector3 s = S(v.normalized());
    // The two multipliers scale the parts separately: with s (3, 4, 0), horMulti 2 and verMulti
    // 0.5 the tank gets (6, 2, 0).
    tank.AddAbsoluteVelocity(Vector3(s.x, 0, s.z) * horMulti + Up(s) * verMulti);
    SpringAni(&tank.entity());
}

void NetSpringBox::OnTriggerEnter(engine::Collider& other) {
    if (engine::Rigidbody* body = LooseBody(other)) OnRigidBodyEnter(*body);
}

Vector3 NetSpringBox::TowardCentre(engine::Rigidbody& body) const {
    // The offset from the body's centre of mass to the pad is passed at full length, not
    // normalized as for tanks.
    return S(transform().position() - body.worldCenterOfMass());
}

void NetSpringBox::OnRigidBodyEnter(engine::Rigidbody& body) {
    // Replaces the body's motion, so its speed on entry does not add to the launch.
    body.SetVelocity(TowardCentre(body));
    SpringAni(&body.entity());
}

void NetSpringBox::SpringAni(engine::Entity* launched) {
    if (!netcode::CheckServerActive("void NetSpringBox::SpringAni(GameObject)")) return;
    if (TankBaseSceneController::GetSceneType() == TankSceneType::GameOnLine) {
        RpcSpringAni(launched);
    } else {
        PlayAni();
    }
}

void NetSpringBox::RpcSpringAni(engine::Entity* launched) {
    SendRpc(kRpcSpringAni, netcode::Channels::Reliable, launched);
}

void NetSpringBox::UserCode_RpcSpringAni(engine::Entity* launched) {
    // The launched object can be null or carry no identity; both cases take the delayed path.
    const netcode::NetworkIdentity* id = launched ? launched->GetComponent<netcode::NetworkIdentity>() : nullptr;
    // The launched player's own peer plays at once, while the others wait a fixed number of
    // physics steps.
    if (id && id->isLocalPlayer()) {
        PlayAni();
        return;
    }
    StartCoroutine(PlayAniAfterSteps(kRemoteAniDelaySteps));
}

engine::Routine NetSpringBox::PlayAniAfterSteps(int steps) {
    for (int i = 0; i < steps; ++i) co_await engine::WaitForFixedUpdate{};
    PlayAni();
}

void NetSpringBox::PlayAni() {
    // Counts the play even when no animation is set.
    ++springAniPlays;
    if (springAni) springAni->Play();
}

void NetDirectSpringBox::OnTankEnter(NetTankBody& tank) {
    // The pad's right axis sets the launch, whatever way the tank came, and the multipliers are
    // not applied.
    tank.AddAbsoluteVelocity(S(transform().right()));
    SpringAni(&tank.entity());
}

void NetDirectSpringBox::OnRigidBodyEnter(engine::Rigidbody& body) {
    body.SetVelocity(S(transform().right()));
    SpringAni(&body.entity());
}

void NetStraightSpringBox::OnTankEnter(NetTankBody& tank) {
    // Keeps just the vertical part, so the pad adds no sideways push.
    tank.AddAbsoluteVelocity(Up(S(transform().right())));
    SpringAni(&tank.entity());
}

void NetStraightSpringBox::OnRigidBodyEnter(engine::Rigidbody& body) {
    body.SetVelocity(Up(S(transform().right())));
    SpringAni(&body.entity());
}

void NetObjDirSpringBox::OnTankEnter(NetTankBody& tank) {
    // The pad passes no direction of its own.
    tank.AddVelocity();
    SpringAni(&tank.entity());
}

void SpringBox::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body || !body->entity().GetComponent<BaseTankBody>()) return;
    auto* tank = body->entity().GetComponentInParent<NetTankBody>();
    // Only the peer that owns the tank sets its velocity.
    if (!tank || !tank->isLocalPlayer()) return;
    Vector3 f = body->transform().forward();
    // Flattened before normalizing, so a tilted tank still gets the full kForward: (0.6, 0.8, 0)
    // becomes (1, 0, 0).
    f.y = 0;
    body->SetVelocity(f.normalized() * kForward + Vector3::up * kUp);
}

void RegisterNetSpringBoxTypes() {
    PadFields(engine::ComponentRegistry::Register<NetSpringBox>("NetSpringBox"));
    PadFields(engine::ComponentRegistry::Register<NetDirectSpringBox>("NetDirectSpringBox"));
    PadFields(engine::ComponentRegistry::Register<NetStraightSpringBox>("NetStraightSpringBox"));
    PadFields(engine::ComponentRegistry::Register<NetObjDirSpringBox>("NetObjDirSpringBox"));
    engine::ComponentRegistry::Register<SpringBox>("SpringBox");
    netcode::RemoteCalls::RegisterRpc("NetSpringBox", "RpcSpringAni", &NetSpringBox::UserCode_RpcSpringAni);
}

}  // namespace game
