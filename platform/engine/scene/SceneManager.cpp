/*
 * Loads scenes in two steps: the file is read and checked in full when the load is asked for, and
 * the running scene is replaced later, at the end of a frame. An immediate load schedules that
 * switch directly, while an asynchronous one first runs a coroutine on an entity kept across
 * loads. In both, closures share ownership of the parsed document until the switch has run. The
 * static functions act on the manager of the current world, which holds the active scene, its
 * settings and the build list.
 */
#include "engine/scene/SceneManager.h"

#include <fstream>
#include <sstream>

#include "engine/app/OutsideJson.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/scene/EntityTemplate.h"

namespace engine {

using nlohmann::json;

std::vector<Entity*> Scene::GetRootGameObjects() const {
    // Without a current world the result is an empty list.
    World* w = World::CurrentOrNull();
    return w ? w->SceneRoots(handle) : std::vector<Entity*>{};
}

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager& SceneManager::Self() { return World::Current().Service<SceneManager>(); }

const std::vector<std::string>& SceneManager::BuildList() {
    if (!buildListRead_) {
        // Set before the read, so a missing or malformed list is tried once and then stays empty,
        // and its error is not logged on each query.
        buildListRead_ = true;
        if (const auto* t = Resources::Load<TextAsset>("Scenes/BuildList")) {
            // With exceptions turned off, bad text gives a discarded value, which is not an array
            // and so ends in the error branch.
            json list = json::parse(t->text(), nullptr, false);
            if (list.is_array()) {
                for (const auto& n : list)
                    if (n.is_string()) buildList_.push_back(n.get<std::string>());
            } else {
                Debug::LogError("Scenes/BuildList must be a JSON array of scene names");
            }
        }
    }
    return buildList_;
}

void SceneManager::SetBuildList(std::vector<std::string> names) {
    auto& self = Self();
    self.buildList_ = std::move(names);
    // Keeps a later BuildList call from appending the names in the resource file to these.
    self.buildListRead_ = true;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Self().BuildList().size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
    const auto& list = Self().BuildList();
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) return "";
    return list[static_cast<size_t>(buildIndex)];
}

int SceneManager::GetBuildIndexByName(std::string_view name) {
    const auto& list = Self().BuildList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

Scene SceneManager::GetActiveScene() { return Self().active_; }
Event<const Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return Self().sceneLoaded_; }
Event<const json&>& SceneManager::sceneSettings() { return Self().sceneSettings_; }
const json& SceneManager::activeSceneSettings() { return Self().settings_; }

std::unique_ptr<SceneManager::Parsed> SceneManager::Parse(std::string_view name) const {
    const auto file = Resources::root() / "Scenes" / (std::string(name) + ".scene");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("scene '" + std::string(name) + "' not found (" + file.string() + ")");
        return nullptr;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    JsonFault fault;
    auto text = ParseOutsideJson<json>(ss.str(), &fault);
    if (!text || !text->is_object()) {
        Debug::LogError("scene '" + file.string() + "' is not a valid JSON object" +
                        (text ? std::string() : " (" + fault.Describe() + ")"));
        return nullptr;
    }
    json doc = std::move(*text);
    // Leaving out 'entities' is allowed and gives a scene that builds nothing.
    if (doc.contains("entities") && !doc["entities"].is_array()) {
        Debug::LogError("scene '" + file.string() + "': 'entities' must be an array");
        return nullptr;
    }
    // Check every node now so a broken scene leaves the running one alone.
    if (doc.contains("entities")) {
        for (const auto& node : doc["entities"]) {
            const std::string err = CheckEntityNode(node, "scene '" + file.string() + "'");
            if (!err.empty()) {
                Debug::LogError(err);
                return nullptr;
            }
        }
    }
    auto parsed = std::make_unique<Parsed>();
    parsed->name = std::string(name);
    parsed->doc = std::move(doc);
    return parsed;
}

// Runs the switch in a fixed order: old roots go, the new handle becomes the world's active one,
// settings are announced, entities are built, and listeners hear of the finished scene last.
void SceneManager::Activate(const Parsed& scene, LoadSceneMode mode) {
    // Makes this manager's world current, because GetBuildIndexByName below finds its manager
    // through World::Current.
    WorldScope scope(world_);
    if (mode == LoadSceneMode::Single) {
        // Persistence is looked at on roots only, so a kept root keeps its whole tree. Destruction
        // is immediate, which clears the old entities before new ones are built.
        for (Entity* root : world_.RootEntities())
            if (!root->isPersistent()) Object::DestroyImmediate(root);
    }
    Scene next;
    next.handle = nextHandle_++;
    next.name = scene.name;
    next.buildIndex = GetBuildIndexByName(scene.name);
    const int previous = world_.activeSceneHandle();
    world_.SetActiveSceneHandle(next.handle);
    // The first scene becomes active even when loaded additively, since handle 0 marks active_ as
    // not yet set.
    if (mode == LoadSceneMode::Single || !active_.IsValid()) active_ = next;
    settings_ = scene.doc.value("settings", json::object());
    sceneSettings_.Invoke(settings_);
    world_.time().levelLoadTime = world_.time().time;
    if (scene.doc.contains("entities"))
        for (const auto& node : scene.doc["entities"]) BuildEntityTree(node, nullptr, "scene '" + scene.name + "'");
    // An additive scene holds the world's active handle only while it is built. With scene 1
    // active, loading scene 2 switches the handle to 2 for the build and back to 1 here, before
    // sceneLoaded is raised.
    if (mode == LoadSceneMode::Additive && active_.handle != next.handle) world_.SetActiveSceneHandle(previous);
    sceneLoaded_.Invoke(next, mode);
}

// True means the scene was read, checked and scheduled; the old one is still running when this
// returns. On false nothing was scheduled and the running scene is untouched.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneManager& self = Self();
    // Shared so that the closure keeps the document alive after this function returns.
    std::shared_ptr<Parsed> parsed = self.Parse(name);
    if (!parsed) return false;
    self.world_.ScheduleAtEndOfFrame([&self, parsed, mode] { self.Activate(*parsed, mode); });
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const std::string name = GetSceneNameByBuildIndex(buildIndex);
    // An empty string stands for an index out of range, so a blank entry in the build list is
    // refused too.
    if (name.empty()) {
        Debug::LogError("no scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(name, mode);
}

namespace {
// Progress moves over frames, then the switch waits for allowSceneActivation.
Routine DriveLoad(std::shared_ptr<AsyncOperation> op, std::function<void()> activate) {
    // The file is already parsed by now, so these values are fixed steps and do not measure work.
    // Both parameters are taken by value because the coroutine uses them after its caller has
    // returned.
    op->SetProgress(0.3f);
    co_await NextFrame{};
    op->SetProgress(0.6f);
    co_await NextFrame{};
    op->SetProgress(0.9f);
    while (!op->allowSceneActivation) co_await NextFrame{};
    activate();
}

// Owns the routines that drive asynchronous loads (they outlive any scene).
class SceneLoadDriver : public Behaviour {};
}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneManager& self = Self();
    auto op = std::make_shared<AsyncOperation>();
    // Reading and checking happen here, in the calling frame; only the switch is put off.
    std::shared_ptr<Parsed> parsed = self.Parse(name);
    if (!parsed) {
        op->Complete();  // done, with nothing loaded; the error is logged
        return op;
    }
    World& world = self.world_;
    Entity* driver = Entity::Find("SceneLoadDriver");
    if (!driver || !driver->GetComponent<SceneLoadDriver>()) {
        driver = world.CreateEntity("SceneLoadDriver");
        driver->AddComponent<SceneLoadDriver>();
        // A single-mode load would otherwise destroy the entity that runs the coroutines, along
        // with any other load still waiting on it.
        world.DontDestroyOnLoad(driver);
    }
    // Leaves the switch to the end of the frame, so entities are not destroyed while the driver's
    // coroutine is running. The operation completes after Activate, when sceneLoaded has already
    // been raised.
    auto activate = [&self, &world, parsed, mode, op] {
        world.ScheduleAtEndOfFrame([&self, parsed, mode, op] {
            self.Activate(*parsed, mode);
            op->Complete();
        });
    };
    driver->GetComponent<SceneLoadDriver>()->StartCoroutine(DriveLoad(op, activate));
    return op;
}

void SceneManager::MoveGameObjectToScene(Entity* entity, const Scene& scene) {
    // Only a root can move; a child, a null entity or an unset scene is ignored.
    if (!entity || entity->parent() || !scene.IsValid()) return;
    // The root is taken out while it still carries its old scene handle, then registered again
    // under the new one.
    World::Current().UnregisterRoot(*entity);
    entity->scene_ = scene.handle;
    World::Current().RegisterRoot(*entity);
}

}  // namespace engine
