/*
 * Turns a tank's movement into scrolling track texture and turning wheels. Each Update of a moving
 * tank works out a signed distance, from speed and the last move direction or from the change in
 * position, and passes it to the material offset and the wheel groups. Start fixes the wheel
 * counts and subscribes to the tank's move and death events, or disables the component when
 * effects are off. A small separate component hides child meshes on waking.
 */
#include "combat/bodies/TankTrack.h"

#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"

namespace game {

namespace {
// "wheelGroups": [ { "radius": 0.1575, "wheelsTrans": ["Body/Wheel1", ...] } ]
void ReadWheelGroups(TankTrack& track, const nlohmann::json& j, engine::ReferenceResolver* refs) {
    if (!j.is_array()) throw nlohmann::json::type_error::create(302, "field 'wheelGroups' must be an array", &j);
    track.wheelGroups.assign(j.size(), TankWheelsGroup{});
    for (size_t i = 0; i < j.size(); ++i) {
        TankWheelsGroup& g = track.wheelGroups[i];
        // A missing radius keeps the group's default.
        g.radius = j[i].value("radius", g.radius);
        const nlohmann::json& wheels = j[i].value("wheelsTrans", nlohmann::json::array());
        if (!wheels.is_array())
            throw nlohmann::json::type_error::create(302, "'wheelsTrans' must be an array", &wheels);
        // Sized before the loop so that references are read into their final slots and no growth
        // moves them.
        g.wheelsTrans.assign(wheels.size(), {});
        for (size_t w = 0; w < wheels.size(); ++w) {
            engine::ComponentRegistry::ReadReference(g.wheelsTrans[w], wheels[w], refs, "wheelsTrans");
        }
    }
}

}  // namespace

void TankWheelsGroup::UpdateRotate(float dis) {
    // Distance over radius is the angle in radians: rolling 0.315 on a radius of 0.1575 gives 2
    // radians, about 114.6 degrees.
    const float degrees = dis / radius * kDegreesPerRadian;
    for (int i = 0; i < count && i < static_cast<int>(wheelsTrans.size()); ++i) {
        if (engine::Transform* wheel = wheelsTrans[static_cast<size_t>(i)].get()) {
            wheel->Rotate(engine::Vector3::right, degrees, engine::Space::Self);
        }
    }
}

void TankTrack::OnEnable() {
    if (!tankBody) tankBody = GetComponentInParent<NetTankBody>(true);
    // Taken at each enabling, so that a move made while disabled does not count as one big step.
    lastPos = transform().position();
}

void TankTrack::Start() {
    if (!Config::instance().activateFX) {
        SetEnabled(false);
        return;
    }
    for (TankWheelsGroup& g : wheelGroups) g.count = static_cast<int>(g.wheelsTrans.size());
    if (NetTankBody* tank = tankBody.get()) {
        // The direction matters only while autoCalculateDis is off; otherwise Update takes the
        // sign from the position change.
        moveSub_ = tank->onMove.Subscribe([this](engine::Vector2, bool forward) { moveFoward = forward; });
        deadSub_ = tank->onDead.Subscribe([this](DeadType) { moveFoward = false; });
    }
}

void TankTrack::OnDestroy() {
    moveSub_ = {};
    deadSub_ = {};
}

engine::Material* TankTrack::TrackMaterial() {
    if (!trackMaterial) {
        if (auto* renderer = GetComponent<engine::Renderer>()) trackMaterial = renderer->material();
    }
    return trackMaterial.get();
}

void TankTrack::Update() {
    NetTankBody* tank = tankBody.get();
    if (!tank || !tank->IsMoving) return;
    float distance = 0;
    if (!autoCalculateDis) {
        distance = tank->speed() * engine::Time::deltaTime();
        if (!moveFoward) distance = -distance;
    } else {
        const engine::Vector3 now = transform().position();
        const engine::Vector3 step = now - lastPos;
        distance = step.magnitude();
        // The length has no sign; a step against the tank's forward axis, a negative dot product,
        // counts as reversing.
        if (engine::Vector3::Dot(step, tank->transform().forward()) < 0) distance = -distance;
        lastPos = now;
    }
    UpdateTankTrackByMoveDis(distance);
}

void TankTrack::UpdateTankTrackByMoveDis(float d) {
    if (engine::Material* m = TrackMaterial()) {
        const engine::Vector2 offset = m->mainTextureOffset();
        // Only the fraction is kept, so the offset does not grow over a long drive. fmod keeps the
        // sign: an offset of 0.25 with half a texture length moved gives -0.25.
        m->SetMainTextureOffset({0, std::fmod(offset.y - d / trackTextureLength, 1.0f)});
    }
    for (TankWheelsGroup& g : wheelGroups) g.UpdateRotate(d);
}

void DisableChildrenMeshes::Awake() {
    for (engine::MeshRenderer* r : entity().GetComponentsInChildren<engine::MeshRenderer>()) r->SetEnabled(false);
}

void RegisterTankTrackTypes() {
    engine::ComponentRegistry::Register<TankTrack>("TankTrack")
        .Field("trackTextureLength", &TankTrack::trackTextureLength)
        .Field("autoCalculateDis", &TankTrack::autoCalculateDis)
        .Custom("wheelGroups", ReadWheelGroups);
    engine::ComponentRegistry::Register<DisableChildrenMeshes>("DisableChildrenMeshes");
}

}  // namespace game
