#pragma once
// The T4's drone: a part of the tank that carries a horizontal mirror. It
// leaves its mount, climbs, flies to the place the server worked out and
// hovers there with its mirror collider on (tagged "Reflector", so beams
// bounce off it); later it homes on the moving tank and sits back in its
// mount. Away from the tank it stays in sight even when the tank hides in a
// bush; back in its mount it hides with the tank. Its flight is counted in
// scaled game time, the same on every peer.
#include "combat/life/TankSubObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class T4Drone : public TankSubObject {
public:
    static constexpr float H = 6;                  // climb height, metres
    static constexpr float T1 = 0.5f;              // climb time, seconds
    static constexpr float T2 = 1.6f;              // flight time, seconds
    static constexpr float LIMIT_ROT_X = 15;       // forward tilt at full distance, degrees
    static constexpr float LIMIT_D = 5;            // flight distance of full tilt, metres
    static constexpr float FAN_ROT_SPEED = 1800;   // degrees per second
    static constexpr float FAN_ADD_SPEED = 1440;   // rotor speed change per late frame
    static constexpr float kFanStartAfter = 0.4f;  // seconds into the climb

    // Leaves the mount and flies to P with heading E (Euler degrees);
    // returns the seconds until it hovers there (T1 + T2).
    float FlyOutTo(const engine::Vector3& P, const engine::Vector3& E);
    // Homes on the mount; returns the seconds until it is back and folded.
    float FlyBack();
    // Leaves the mount, keeping its world pose.
    void LeaveTank();
    // Sits back in the mount, at its origin.
    void ReturnToTank();
    bool Away() const { return transform().parent() == nullptr; }

    void Start() override;
    void LateUpdate() override;

    AnimationCtrl aniCtrl;                            // the drone's unfolding
    engine::Handle<engine::BoxCollider> boxCollider;  // the mirror, on only while hovering at its place
    engine::Handle<engine::Transform> flAxis, frAxis, blAxis, brAxis;  // rotors
    // What the forward tilt turns: the model, not the mirror, which stays
    // level so that the server's place sends the beams onto the target.
    engine::Handle<engine::Transform> tiltRoot;
    engine::Handle<engine::AudioSource> droneTakeOffSound;
    engine::Vector3 targetPos;
    engine::Vector3 targetRot;                    // Euler degrees
    engine::Handle<engine::Transform> planeRoot;  // the mount on the tank: its parent at start
    bool backState = false;
    bool startFan = false;
    float currentFanSpeed = 0;
    float currentFanRot = 0;

private:
    engine::Routine FlyOutRoutine();
    engine::Routine FlyBackRoutine();
    void SetMirror(bool on);
    void UpdateRotors(float dt);
    float GameDelta() const;

    engine::RoutineHandle flight_;
    bool hadMount_ = false;
};

}  // namespace game
