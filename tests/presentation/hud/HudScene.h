#pragma once
// Puts a world in a battle scene of a given name (an empty scene file in a
// folder of its own), with a data folder of its own, and gives back the
// shipped resources so the HUD templates load. The scene's type comes from
// its name: "Game_OL_1" is online, "Game_SA_E1_0" a stand-alone level.
#include <string>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/TempDir.h"

namespace game::hudtest {

// A life object of type T named name, not yet started.
template <typename T>
T* MakeLifeObject(const std::string& name) {
    engine::Entity* e = engine::Entity::Create(name);
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/" + name);
    T* lo = e->AddComponent<T>();
    lo->SetNickName(name);
    return lo;
}

class HudScene {
public:
    explicit HudScene(const std::string& scene) {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        resources_.Write("Scenes/" + scene + ".scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(resources_.path());
        loaded = engine::SceneManager::LoadScene(scene);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    }
    ~HudScene() {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    HudScene(const HudScene&) = delete;
    HudScene& operator=(const HudScene&) = delete;

    // A clone of the shipped template at path, its T.
    template <typename T>
    static T* Place(const std::string& path) {
        const auto* t = engine::Resources::Load<engine::EntityTemplate>(path);
        engine::Entity* e = t ? engine::Instantiate(*t) : nullptr;
        return e ? e->GetComponent<T>() : nullptr;
    }

    bool loaded = false;

private:
    testsupport::TempDir data_;
    testsupport::TempDir resources_;
};

// A world of its own, current for its life, in an online battle scene.
struct OnlineWorld {
    engine::World world;
    engine::WorldScope scope{world};
    HudScene scene{"Game_OL_1"};
};

}  // namespace game::hudtest
