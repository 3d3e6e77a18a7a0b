/*
 * Turns the body's death event into a shutdown followed by a timed sinking. OnEnable subscribes to
 * the event and OnDisable drops the subscription; OnDeadCalled switches the tank's parts off, then
 * reaches StartSink either at once or through the SinkAfter coroutine. StartSink takes the
 * rigidbody out of play and sets startDeadSink and startTime, which Update reads to lower the
 * entity and finally deactivate it.
 */
#include "combat/life/DeadController.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/tools/TTool.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"

namespace game {
namespace {
constexpr const char* kDeadFXName = "DeadFX";
}  // namespace

void DeadController::OnEnable() {
    // The lookup runs once, even when it finds nothing; without a body there is no subscription.
    if (!bodyLooked_) {
        bodyLooked_ = true;
        baseTankBody = GetComponent<BaseTankBody>();
    }
    if (BaseTankBody* body = baseTankBody.get())
        deadSub_ = body->onDead.Subscribe([this](DeadType t) { OnDeadCalled(t); });
}

void DeadController::OnDisable() { deadSub_.Reset(); }

void DeadController::OnDeadCalled(DeadType deadType) {
    if (BaseTankBody* body = GetComponentInChildren<BaseTankBody>()) body->SetEnabled(false);
    if (BaseTurret* turret = GetComponentInChildren<BaseTurret>()) turret->SetEnabled(false);
    TTool::ActivateComponents<BaseTankController>(entity(), false);
    TTool::ActivateComponents<BaseTurretController>(entity(), false);

    float delay = 0.0f;
    if (deadType == DeadType::DamageDead) {
        if (Config::instance().activateFX) PlayDeadFX();
        delay = deadFXLength;  // the wreck waits for the effect's length either way
    }
    // A DamageDead waits 4 seconds here; DrownDead and FallDead leave the delay at 0 and sink
    // within this call.
    if (delay > 0.0f) {
        StartCoroutine(SinkAfter(delay));
    } else {
        StartSink();
    }
}

void DeadController::PlayDeadFX() {
    // An empty handle is fetched again, so a failed fetch is retried at the next death while the
    // warning is logged once.
    if (!deadFX) {
        if (FXPoolController* pools = FXPoolController::instance()) deadFX = pools->FetchFX(kDeadFXName);
    }
    PooledFX* fx = deadFX.get();
    if (!fx) {
        // The tank still dies and sinks; only the effect is missing.
        if (!deadFXMissingLogged_) {
            deadFXMissingLogged_ = true;
            if (const auto& log = DLogWarning()) log->L(std::string("死亡特效不存在：") + kDeadFXName);
        }
        return;
    }
    fx->PlayPooledFX(true, this);
}

engine::Routine DeadController::SinkAfter(float delay) {
    co_await engine::WaitForSeconds{delay};
    StartSink();
}

void DeadController::StartSink() {
    if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) {
        // Sinking moves the transform directly, so gravity, leftover speed and contact with the
        // ground must not act against it.
        rb->SetUseGravity(false);
        rb->SetDetectCollisions(false);
        rb->SetVelocity(engine::Vector3(0, 0, 0));
        rb->SetAngularVelocity(engine::Vector3(0, 0, 0));
    }
    startDeadSink = true;
    startTime = engine::Time::time();
}

void DeadController::Update() {
    if (!startDeadSink) return;
    // World space keeps the path straight down for a tilted wreck; 1 unit per second for 1.2
    // seconds lowers it by about 1.2 units.
    transform().Translate(engine::Vector3(0, -kSinkSpeed * engine::Time::deltaTime(), 0), engine::Space::World);
    if (engine::Time::time() - startTime > kSinkDuration) {
        // Cleared first, so an entity activated again later does not go on sinking.
        startDeadSink = false;
        entity().SetActive(false);
        if (MarkAsDestroyOnDead) engine::Object::Destroy(&entity());
    }
}

void RegisterDeadControllerTypes() {
    engine::ComponentRegistry::Register<DeadController>("DeadController")
        .Field("MarkAsDestroyOnDead", &DeadController::MarkAsDestroyOnDead);
}

}  // namespace game
