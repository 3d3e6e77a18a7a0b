#pragma once
// Scenes by name: JSON files "Scenes/<name>.scene" under the resource root,
// listed in build order by "Scenes/BuildList" (a JSON array of names).
//
//   { "settings": { "gravity": [0, -38, 0] },
//     "entities": [ node, node, ... ] }      -- nodes as in templates
//
// A single-mode load destroys every entity not kept across loads, builds the
// new scene, makes it active and raises sceneLoaded. Loads asked for during a
// frame happen at its end; an asynchronous load reports progress over the
// frames before it and waits for allowSceneActivation.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace engine {

class Entity;

enum class LoadSceneMode { Single, Additive };

struct Scene {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return handle != 0; }
    std::vector<Entity*> GetRootGameObjects() const;
    friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

class SceneManager : public WorldService {
public:
    explicit SceneManager(World& world);

    // static facade over the current world
    static Scene GetActiveScene();
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static int sceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int buildIndex);  // "" when out of range
    static int GetBuildIndexByName(std::string_view name);        // -1 when not listed
    static void MoveGameObjectToScene(Entity* entity, const Scene& scene);
    // Replaces the build list read from the resources (tests).
    static void SetBuildList(std::vector<std::string> names);
    static Event<const Scene&, LoadSceneMode>& sceneLoaded();
    // Raised with the scene's settings before its entities are built.
    static Event<const nlohmann::json&>& sceneSettings();
    static const nlohmann::json& activeSceneSettings();

private:
    struct Parsed {
        std::string name;
        nlohmann::json doc;
    };
    static SceneManager& Self();
    std::unique_ptr<Parsed> Parse(std::string_view name) const;
    void Activate(const Parsed& scene, LoadSceneMode mode);
    const std::vector<std::string>& BuildList();

    World& world_;
    Scene active_;
    int nextHandle_ = 1;
    nlohmann::json settings_ = nlohmann::json::object();
    Event<const Scene&, LoadSceneMode> sceneLoaded_;
    Event<const nlohmann::json&> sceneSettings_;
    std::vector<std::string> buildList_;
    bool buildListRead_ = false;
};

}  // namespace engine
