/*
 * Hands a scene's tank to the local player and ties the setter to its world. On Awake the setter
 * takes its world's slot, then claims the first tank below it: local camp object, player control,
 * inputs, camera. Start comes later and spawns the objects below it on the server, so the tank is
 * already the player's by then. The input and camera hooks are optional and skipped when unset.
 */
#include "match/game/PlayerTankSetter.h"

#include <string_view>

#include "combat/bodies/NetTankBody.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/game/StandAloneSpawn.h"

namespace game {
namespace {

using SetterOfWorld = engine::WorldLocal<engine::Handle<PlayerTankSetter>>;

}  // namespace

PlayerTankSetter* PlayerTankSetter::instance() {
    auto* setter = SetterOfWorld::CurrentOrNull();
    return setter ? setter->get() : nullptr;
}

void PlayerTankSetter::InitPlayerTank(BaseCampObject& tank, bool addControllers) {
    BaseCampObject::SetLocalCampObject(&tank);
    tank.SetControledByPlayer(true);
    if (!addControllers) return;
    if (const auto& addInputs = CombatHooks::Registry().addLocalPlayerInputs) addInputs(tank, true);
}

void PlayerTankSetter::Awake() {
    SetterOfWorld::In(entity().world()) = this;
    Init();
}

void PlayerTankSetter::Start() { StandAloneSpawn::SpawnBelow(entity()); }

void PlayerTankSetter::OnDestroy() {
    auto& setter = SetterOfWorld::In(entity().world());
    // A newer setter in the same world may already hold the slot, so only the current holder
    // clears it.
    if (setter.get() == this) setter = nullptr;
}

void PlayerTankSetter::Init() {
    TakeFirstTankBelow(entity());
    for (engine::Entity* child : entity().children())
        if (std::string_view(child->name()).starts_with("DisableRoot")) child->SetActive(false);
}

void PlayerTankSetter::ChangeControlTankForTeach(engine::Entity& root) { TakeFirstTankBelow(root); }

void PlayerTankSetter::TakeFirstTankBelow(engine::Entity& root) {
    NetTankBody* tank = root.GetComponentInChildren<NetTankBody>(true);
    // A root without a tank changes nothing: the previous local tank and camera target stay.
    if (!tank) return;
    InitPlayerTank(*tank, !dontAddController);
    if (engine::Camera* camera = engine::Camera::main())
        if (const auto& follow = CombatHooks::Registry().followWithCamera) follow(*tank, *camera);
}

void RegisterPlayerTankSetterTypes() {
    engine::ComponentRegistry::Register<PlayerTankSetter>("PlayerTankSetter")
        .Field("dontAddController", &PlayerTankSetter::dontAddController);
}

}  // namespace game
