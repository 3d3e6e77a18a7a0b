/*
 * Lets the local player's tank leave a map once no living tank body is left below the map root.
 * OnPutInScene arms the poll timer and the one-time notice; Update then tests the tank's position
 * first and walks the root's children only when the tank is in place. Opening disables this
 * component, so another put-in is what starts the polling again.
 */
#include "combat/construct/Construct_Exit.h"

#include <cmath>

#include "combat/bodies/BaseTankBody.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {

engine::Handle<Construct_Exit>& Construct_Exit::current(engine::World& world) {
    return engine::WorldLocal<engine::Handle<Construct_Exit>, struct CurrentExitTag>::In(world);
}

engine::Event<>& Construct_Exit::onTankEnterExit(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct TankEnterExitTag>::In(world);
}

void Construct_Exit::OnPutInScene() {
    ConstructObject::OnPutInScene();
    if (!InGameScene()) return;
    SetEnabled(true);
    f = 0;
    alertShowed = false;
}

bool Construct_Exit::AllEnemyTankDead() {
    const ConstructRoot* root = MyRoot.get();
    if (!root) return true;
    // The handles in this member list are refilled on each call. Without a map root the answer is
    // true.
    tanks.clear();
    for (BaseTankBody* body : root->entity().GetComponentsInChildren<BaseTankBody>()) tanks.emplace_back(body);
    for (const auto& tank : tanks)
        if (tank && tank->CurrentHealth() > 0) return false;
    return true;
}

engine::Quaternion Construct_Exit::ExitBridgeShouldRotation() const {
    const XZPos bound = MyRoot ? MyRoot->boundXZ : XZPos{1, 1};
    engine::Vector3 direction = transform().forward();
    // The first match wins at a corner: with bound 10 by 10, cell x = 9, z = 0 takes forward, not
    // right.
    if (pos.x + 1 == bound.x) direction = transform().forward();
    else if (pos.z == 0) direction = transform().right();
    else if (pos.z + 1 == bound.z) direction = -transform().right();
    return engine::Quaternion::LookRotation(direction, engine::Vector3::up);
}

void Construct_Exit::Update() {
    // In the editor the exit is a bare model; polling is for battles.
    if (!InGameScene()) return;
    f += engine::Time::deltaTime();
    if (f < kPollInterval) return;
    f = 0;
    engine::World& world = entity().world();
    const BaseCampObject* tank = BaseCampObject::localCampObject(world);
    if (!tank) return;
    const engine::Vector3 d = tank->transform().position() - transform().position();
    // With the default 0.8, the tank's height must lie strictly between 1.2 and 2.8 above the
    // exit.
    if (std::fabs(d.x) >= tolarance || std::fabs(d.y - kStandHeight) >= tolarance || std::fabs(d.z) >= tolarance)
        return;
    if (AllEnemyTankDead()) {
        // Set before the event, so that its handlers can read which exit was reached.
        current(world) = this;
        SetEnabled(false);
        onTankEnterExit(world).Invoke();
        return;
    }
    if (alertShowed) return;
    alertShowed = true;
    AlertView::ShowAlertView(std::string(MSG_ENEMY_LEFT));
}

void RegisterConstruct_ExitTypes() {
    engine::ComponentRegistry::Register<Construct_Exit>("Construct_Exit")
        .Inherits<ConstructObject>()
        .Field("tolarance", &Construct_Exit::tolarance);
}

}  // namespace game
