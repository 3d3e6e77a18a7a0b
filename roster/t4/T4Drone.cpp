/*
 * Flies a drone between its mount on the tank and a place in the world, and spins its rotors.
 * FlyOutTo and FlyBack each replace the running flight coroutine, so a single routine moves the
 * transform at a time; startFan is how the flights tell LateUpdate to run the rotors up or down.
 * Start must run while the drone is still mounted, because it takes the parent of that moment as
 * the mount to return to.
 */
#include "roster/t4/T4Drone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// Fast at first, easing into the end.
float FastInEaseOut(float t) { return 1 - (1 - t) * (1 - t); }
// Slow at both ends: 0.25 gives 0.156, 0.5 gives 0.5 and 0.75 gives 0.844.
float EaseInOut(float t) { return t * t * (3 - 2 * t); }

// Angles folded into -180..180, so a turn takes the short way round.
float Fold(float a) {
    // The remainder keeps its sign and lies within one turn, so one correction either way is
    // enough.
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}
// From 350 to 10 the difference of -340 folds to 20, so halfway gives 360, the same heading as 0.
float LerpAngle(float from, float to, float t) { return from + Fold(to - from) * t; }
}  // namespace

void T4Drone::Start() {
    TankSubObject::Start();
    planeRoot = transform().parent();
    // Tells a drone that never had a mount from one whose mount has since been destroyed;
    // LateUpdate removes only the latter.
    hadMount_ = static_cast<bool>(planeRoot);
    if (!aniCtrl.ani) aniCtrl.ani = GetComponentInChildren<engine::Animation>(true);
    if (!boxCollider) boxCollider = GetComponentInChildren<engine::BoxCollider>(true);
    SetMirror(false);
}

float T4Drone::GameDelta() const { return static_cast<float>(entity().world().time().deltaTime); }

void T4Drone::SetMirror(bool on) {
    if (engine::BoxCollider* c = boxCollider.get()) c->SetEnabled(on);
}

void T4Drone::LeaveTank() {
    transform().SetParent(nullptr, true);
    OnFlyOut();
}

void T4Drone::ReturnToTank() {
    // Without a mount the drone keeps its pose, but OnFlyBack still runs.
    if (engine::Transform* s = planeRoot.get()) {
        transform().SetParent(s, false);
        transform().SetLocalPosition(engine::Vector3(0, 0, 0));
        transform().SetLocalRotation(engine::Quaternion::identity);
    }
    OnFlyBack();
}

float T4Drone::FlyOutTo(const engine::Vector3& P, const engine::Vector3& E) {
    aniCtrl.PlayForward();
    LeaveTank();
    targetPos = P;
    targetRot = E;
    // A return flight that is stopped below never reaches its own reset of this flag.
    backState = false;
    if (flight_) StopCoroutine(flight_);
    flight_ = StartCoroutine(FlyOutRoutine());
    // 0.5 + 1.6 = 2.1 s.
    return T1 + T2;
}

engine::Routine T4Drone::FlyOutRoutine() {
    // The climb: straight up by H while turning to the heading.
    const engine::Vector3 start = transform().position();
    const engine::Vector3 climbTo = start + engine::Vector3(0, H, 0);
    const float yaw0 = transform().eulerAngles().y;
    bool fanStarted = false;
    for (float t = 0; t < T1;) {
        // Clamped to T1, so the last step has k = 1 and ends exactly at the top whatever the frame
        // time.
        t = std::min(T1, t + GameDelta());
        const float k = t / T1;
        transform().SetPosition(engine::Vector3::Lerp(start, climbTo, FastInEaseOut(k)));
        transform().SetRotation(engine::Quaternion::Euler(0, LerpAngle(yaw0, targetRot.y, k), 0));
        // The rotors and the take-off sound start at 0.4 s of the 0.5 s climb; the local flag
        // keeps the sound to one play.
        if (!fanStarted && t >= kFanStartAfter) {
            fanStarted = true;
            startFan = true;
            if (engine::AudioSource* s = droneTakeOffSound.get()) s->Play();
        }
        // The last step does not wait, because the flight loop begins with a wait of its own; a
        // second one would leave the drone still for a frame.
        if (t < T1) co_await engine::NextFrame{};
    }
    startFan = true;
    // The flight: eased to the place, tilted forward by how far it goes.
    const engine::Vector3 from = transform().position();
    engine::Vector3 flat = targetPos - from;
    flat.y = 0;
    // Height does not count: 2 m along the ground tilts it 15 * 2 / 5 = 6 degrees, and 5 m or more
    // the full 15.
    const float tilt = LIMIT_ROT_X * std::min(flat.magnitude(), LIMIT_D) / LIMIT_D;
    for (float t = 0; t < T2;) {
        co_await engine::NextFrame{};
        t = std::min(T2, t + GameDelta());
        const float k = t / T2;
        transform().SetPosition(engine::Vector3::Lerp(from, targetPos, EaseInOut(k)));
        transform().SetRotation(engine::Quaternion::Euler(0, targetRot.y, 0));
        // The tilt grows with time, is full on arrival and stays until the return flight resets
        // it.
        if (engine::Transform* model = tiltRoot.get())
            model->SetLocalRotation(engine::Quaternion::Euler(tilt * k, 0, 0));
    }
    // Reached only when the flight has run to its end; a flight stopped on the way leaves the
    // mirror as it was.
    SetMirror(true);
}

float T4Drone::FlyBack() {
    backState = true;
    // The mirror goes off as the return begins, not when it ends.
    SetMirror(false);
    if (flight_) StopCoroutine(flight_);
    flight_ = StartCoroutine(FlyBackRoutine());
    // Homing takes T2; the folding clip starts only after the drone is seated, so its length is
    // added.
    return aniCtrl.Length() + T2;
}

engine::Routine T4Drone::FlyBackRoutine() {
    const engine::Vector3 from = transform().position();
    const float yaw0 = transform().eulerAngles().y;
    for (float t = 0; t < T2;) {
        co_await engine::NextFrame{};
        t = std::min(T2, t + GameDelta());
        const float k = t / T2;
        // The end points follow the mount, so the drone homes on the moving tank.
        engine::Transform* mount = planeRoot.get();
        // With the mount gone there is nothing to home on; LateUpdate destroys the drone.
        if (!mount) co_return;
        transform().SetPosition(engine::Vector3::Lerp(from, mount->position(), EaseInOut(k)));
        transform().SetRotation(engine::Quaternion::Euler(0, LerpAngle(yaw0, mount->eulerAngles().y, k), 0));
    }
    backState = false;
    // The rotors now run down in UpdateRotors while the drone already sits in its mount.
    startFan = false;
    if (engine::Transform* model = tiltRoot.get()) model->SetLocalRotation(engine::Quaternion::identity);
    ReturnToTank();
    aniCtrl.PlayBack();
}

void T4Drone::LateUpdate() {
    if (hadMount_ && !planeRoot) {
        // The tank it belonged to is gone.
        engine::Object::Destroy(&entity());
        return;
    }
    UpdateRotors(static_cast<float>(entity().world().time().deltaTime));
}

void T4Drone::UpdateRotors(float dt) {
    if (startFan) {
        // The step is per call, not per second: from rest the speed goes 0, 1440, 1800 and then
        // holds.
        currentFanSpeed = std::min(FAN_ROT_SPEED, currentFanSpeed + FAN_ADD_SPEED);
    } else if (currentFanSpeed > 0) {
        // Running down goes 1800, 360, then -1080, which is set to 0 while the rotors snap to
        // their rest pose.
        currentFanSpeed -= FAN_ADD_SPEED;
        if (currentFanSpeed < 0) {
            currentFanSpeed = 0;
            for (auto* axis : {&flAxis, &frAxis, &blAxis, &brAxis})
                if (engine::Transform* a = axis->get()) a->SetLocalRotation(engine::Quaternion::identity);
        }
    }
    // Leaves stopped rotors in that rest pose instead of turning them to the last angle.
    if (currentFanSpeed <= 0) return;
    // At 1800 degrees per second a 0.02 s frame adds 36 degrees; the remainder keeps the angle
    // below one turn.
    currentFanRot = std::fmod(currentFanRot + currentFanSpeed * dt, 360.0f);
    for (auto* axis : {&frAxis, &brAxis})
        if (engine::Transform* a = axis->get()) a->SetLocalRotation(engine::Quaternion::Euler(0, currentFanRot, 0));
    // The left pair turns against the right pair by the same angle.
    for (auto* axis : {&flAxis, &blAxis})
        if (engine::Transform* a = axis->get()) a->SetLocalRotation(engine::Quaternion::Euler(0, -currentFanRot, 0));
}

void RegisterT4DroneTypes() {
    // The animation and the mount are not template fields; Start finds them from the children and
    // the parent.
    engine::ComponentRegistry::Register<T4Drone>("T4Drone")
        .Field("boxCollider", &T4Drone::boxCollider)
        .Field("flAxis", &T4Drone::flAxis)
        .Field("frAxis", &T4Drone::frAxis)
        .Field("blAxis", &T4Drone::blAxis)
        .Field("brAxis", &T4Drone::brAxis)
        .Field("tiltRoot", &T4Drone::tiltRoot)
        .Field("droneTakeOffSound", &T4Drone::droneTakeOffSound);
}

}  // namespace game
