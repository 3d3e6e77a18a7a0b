/*
 * Waits for the world's local-player event and gives the tank it reports a detector. The
 * subscription is held from Awake to OnDestroy, so tanks reported outside that span get none from
 * here.
 */
#include "combat/physics/TankRotationManager.h"

#include "combat/life/BaseCampObject.h"
#include "combat/physics/TankRotationDetector.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/AppController.h"

namespace game {
void TankRotationManager::Awake() {
    if (AppController::Type() == ApplicationType::FightServer) return;
    // The handler captures nothing, so it works on the reported tank alone and not on this object.
    localPlayerStarted_ = BaseCampObject::onStartLocalPlayer(entity().world()).Subscribe([](BaseCampObject& tank) {
        // A tank that starts as the local player again keeps its one detector.
        if (!tank.GetComponent<TankRotationDetector>()) tank.entity().AddComponent<TankRotationDetector>();
    });
}

void TankRotationManager::OnDestroy() { localPlayerStarted_.Reset(); }

void RegisterTankRotationManagerTypes() {
    engine::ComponentRegistry::Register<TankRotationManager>("TankRotationManager");
}

}  // namespace game
