#include "combat/construct/ConstructGameSceneBound.h"

#include "combat/life/BaseLifeObject.h"
#include "combat/tools/CombatTTool.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {}

void ConstructGameSceneBound::OnTriggerExit(engine::Collider& other) {
    // Clients see the same exit; the server's death reaches them.
    const auto* server = entity().world().FindService<netcode::NetworkServer>();
    if (!server || !server->active()) return;
    if (BaseLifeObject* lo = CombatTTool::GetLifeObject(other)) lo->ImplementFatalDamage();
}

void RegisterConstructGameSceneBoundTypes() {
    engine::ComponentRegistry::Register<ConstructGameSceneBound>("ConstructGameSceneBound");
}

}  // namespace game
