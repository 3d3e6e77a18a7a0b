/*
 * Spins a list of transforms about their own x axis, at a speed that climbs while the tank moves
 * and falls while it stands. The body's events only set moved, tankSpeed and dead; FixedUpdate
 * turns the first two into speed, and Update turns speed into an angle for each rendered frame.
 * OnDestroy drops the subscriptions, whose callbacks write to this object.
 */
#include "roster/armadatank/ArmadaRotateAxis.h"

#include <algorithm>

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
void ArmadaRotateAxis::OnEnable() {
    if (!Config::instance().activateFX) SetEnabled(false);
}

void ArmadaRotateAxis::Start() {
    if (!Config::instance().activateFX) {
        SetEnabled(false);
        return;
    }
    tankBody = GetComponentInParent<BaseTankBody>();
    // The enum's order decides here: a scene type below GameOnLine loses the whole entity, not
    // just this component.
    if (static_cast<int>(TankBaseSceneController::GetSceneType()) < static_cast<int>(TankSceneType::GameOnLine)) {
        engine::Object::Destroy(&entity());
        return;
    }
    BaseTankBody* body = tankBody.get();
    if (!body) return;
    onMove_ = body->onMove.Subscribe([this](engine::Vector2, bool) { moved = true; });
    onSpeed_ = body->onSpeedChanged.Subscribe([this](float s) { tankSpeed = s; });
    onDead_ = body->onDead.Subscribe([this](DeadType) { dead = true; });
}

void ArmadaRotateAxis::FixedUpdate() {
    // The flag is consumed, so each step of climbing needs a new move event. With the defaults,
    // speed goes from 1 to 3.5 in five steps and takes about 25 to fall back.
    if (moved) {
        moved = false;
        speed = std::min(tankSpeed, speed + upDeltaSpeed);
    } else {
        speed = std::max(minSpeed, speed - downDeltaSpeed);
    }
}

void ArmadaRotateAxis::Update() {
    if (dead) return;
    const float angle = speed * static_cast<float>(engine::Time::deltaTime()) * multiply;
    for (const auto& a : axises)
        if (a) a->Rotate(engine::Vector3(1, 0, 0), angle, engine::Space::Self);
}

void ArmadaRotateAxis::OnDestroy() {
    onMove_.Reset();
    onSpeed_.Reset();
    onDead_.Reset();
}

void RegisterArmadaRotateAxisTypes() {
    engine::ComponentRegistry::Register<ArmadaRotateAxis>("ArmadaRotateAxis")
        .Field("axises", &ArmadaRotateAxis::axises)
        .Field("minSpeed", &ArmadaRotateAxis::minSpeed)
        .Field("tankSpeed", &ArmadaRotateAxis::tankSpeed)
        .Field("upDeltaSpeed", &ArmadaRotateAxis::upDeltaSpeed)
        .Field("downDeltaSpeed", &ArmadaRotateAxis::downDeltaSpeed)
        .Field("speed", &ArmadaRotateAxis::speed)
        .Field("multiply", &ArmadaRotateAxis::multiply);
}

}  // namespace game
