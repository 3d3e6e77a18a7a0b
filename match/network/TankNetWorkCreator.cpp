/*
 * Each world ends up with one network manager because the component tries on waking and after each
 * scene load, while the singleton check turns the extra calls into no-ops.
 */
#include "match/network/TankNetWorkCreator.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "framework/tools/ResLoader.h"
#include "netcode/roles/NetworkManager.h"

namespace game {
void TankNetWorkCreator::CreateManager() {
    if (netcode::NetworkManager::singleton()) return;
    const auto* tmpl = ResLoader::Load<engine::EntityTemplate>(kTemplatePath);
    // Without the template the world stays without a manager, and the next scene load tries again.
    if (!tmpl) return;
    if (engine::Entity* manager = engine::Instantiate(*tmpl)) manager->SetName("TankNetworkManager");
}

void TankNetWorkCreator::Awake() {
    CreateManager();
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [](const engine::Scene&, engine::LoadSceneMode) { CreateManager(); });
}

void RegisterTankNetWorkCreatorTypes() {
    engine::ComponentRegistry::Register<TankNetWorkCreator>("TankNetWorkCreator");
}

}  // namespace game
