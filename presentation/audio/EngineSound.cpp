/*
 * Drives the engine loop of a tank by moving the pitch of a looping source. Start decides whether
 * the sound is kept, prepares the source and subscribes to the tank; started_ holds OnEnable and
 * FixedUpdate back until that is done. The tank's events only set moved and maxPitch, and
 * FixedUpdate turns these into the pitch.
 */
#include "presentation/audio/EngineSound.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/ResourcePath.h"

namespace game {
namespace {

// Only the player's own tank in a battle scene keeps its engine sound.
bool Wanted(const BaseTankBody* body) {
    switch (TankBaseSceneController::GetSceneType()) {
        // Online a sound with no tank body above it is kept too; it stays at minPitch, since no
        // event sets moved. The scenes below require a body.
        case TankSceneType::GameOnLine: return !body || (body->isLocalPlayer() && body->controledByPlayer());
        case TankSceneType::GameStandAlone:
        case TankSceneType::ShowSkill:
        case TankSceneType::Training: return body && body->controledByPlayer();
        default: return false;
    }
}
}  // namespace

float EngineSound::TopPitchAt(float speed) const {
    if (speed <= minSpeed) return lMaxPitch;
    if (speed > maxSpeed) return hMaxPitch;
    // With the default values a speed of 4.75 gives 1.2 + 1.25 * 0.2 / 2.5 = 1.3. The two checks
    // above also cover equal speed limits, so the division never meets a zero.
    return lMaxPitch + (speed - minSpeed) * (hMaxPitch - lMaxPitch) / (maxSpeed - minSpeed);
}

void EngineSound::Start() {
    if (!Config::instance(entity().world()).activateFX) {
        // The entity stays, but started_ remains false, so enabling the component later brings no
        // sound.
        SetEnabled(false);
        return;
    }
    tankBody = GetComponentInParent<BaseTankBody>(true);
    if (!Wanted(tankBody.get())) {
        // Removes the entity this component sits on, so it belongs on a child of the tank, not on
        // the tank's root.
        engine::Object::Destroy(&entity());
        return;
    }
    if (!engineSound) engineSound = GetComponent<engine::AudioSource>();
    if (!engineSound) engineSound = entity().AddComponent<engine::AudioSource>();
    engineSound->loop = true;
    engineSound->SetClip(engine::Resources::Load<engine::AudioClip>(ResourcePath::tankEngine));
    engineSound->pitch = minPitch;
    engineSound->Play();
    if (tankBody) {
        // The event reports later changes only, so the present speed is read once here.
        maxPitch = TopPitchAt(tankBody->speed());
        moveSub_ = tankBody->onMove.Subscribe([this](engine::Vector2, bool) { moved = true; });
        speedSub_ = tankBody->onSpeedChanged.Subscribe([this](float s) { maxPitch = TopPitchAt(s); });
        // Death stops the source but not the component; a later enable plays it again.
        deadSub_ = tankBody->onDead.Subscribe([this](DeadType) {
            if (engineSound) engineSound->Stop();
        });
    }
    started_ = true;
}

void EngineSound::OnEnable() {
    // The first enable comes before Start, which decides whether the sound is
    // wanted at all; later ones restart it from the lowest pitch.
    if (!started_) return;
    if (!Config::instance(entity().world()).activateFX) {
        SetEnabled(false);
        return;
    }
    if (!engineSound) return;
    engineSound->pitch = minPitch;
    engineSound->Play();
}

void EngineSound::FixedUpdate() {
    if (!started_ || !engineSound) return;
    const float step = kPitchRate * engine::Time::fixedDeltaTime();
    // At a fixed step of 0.02 s the pitch moves by 0.0125, so climbing from 0.6 to 1.2 takes 48
    // steps, just under a second.
    float pitch = engineSound->pitch + (moved ? step : -step);
    // Each step uses the flag up, so the pitch sinks again unless a new onMove arrives.
    moved = false;
    // A lowered maxPitch takes effect at once here instead of sinking step by step.
    engineSound->pitch = engine::Mathf::Clamp(pitch, minPitch, maxPitch);
}

void EngineSound::OnDestroy() {
    moveSub_.Reset();
    speedSub_.Reset();
    deadSub_.Reset();
}

void RegisterEngineSoundTypes() {
    engine::ComponentRegistry::Register<EngineSound>("EngineSound")
        .Field("engineSound", &EngineSound::engineSound)
        .Field("minPitch", &EngineSound::minPitch)
        .Field("lMaxPitch", &EngineSound::lMaxPitch)
        .Field("hMaxPitch", &EngineSound::hMaxPitch)
        .Field("minSpeed", &EngineSound::minSpeed)
        .Field("maxSpeed", &EngineSound::maxSpeed);
}

}  // namespace game
