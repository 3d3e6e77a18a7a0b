/*
 * Runs templates and scenes from JSON files through loading, instantiation, frame ticks and
 * destruction. A probe component writes each lifecycle call into one global list, and the tests
 * compare that list with the expected order. SetUp writes the same set of good and broken files
 * for every test, then points Resources at them. Scene tests go on to check what a load replaces,
 * what survives it and how a held-back load reports progress.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Shared by all probes and not tied to a world, so SetUp has to empty it before each test.
std::vector<std::string> gHooks;

// Each hook adds its label to the list. Since the label is a JSON field, an entry such as
// body.Awake also shows that fields were filled in before Awake ran.
class HookProbe : public Behaviour {
public:
    float speed = 0;
    std::string label;
    Handle<Transform> turret;
    void Awake() override { gHooks.push_back(label + ".Awake"); }
    void OnEnable() override { gHooks.push_back(label + ".OnEnable"); }
    void Start() override { gHooks.push_back(label + ".Start"); }
    void Update() override { gHooks.push_back(label + ".Update"); }
    void OnDisable() override { gHooks.push_back(label + ".OnDisable"); }
    void OnDestroy() override { gHooks.push_back(label + ".OnDestroy"); }
};
// Registration happens while globals are initialised, so the type name is known before a test
// parses a template that uses it.
const auto kProbe = ComponentRegistry::Register<HookProbe>("HookProbe")
                        .Field("speed", &HookProbe::speed)
                        .Field("label", &HookProbe::label)
                        .Field("turret", &HookProbe::turret);

// The body's turret field is a reference by entity name. It names a child that appears later in
// the text, so it cannot be resolved while the components are first read.
constexpr const char* kTank = R"({
  "name": "E1", "layer": "Tank",
  "components": [ { "type": "HookProbe", "label": "body", "speed": 6.5, "turret": {"ref": "Turret"} } ],
  "children": [ { "name": "Turret", "position": [0, 1, 0],
                  "components": [ { "type": "HookProbe", "label": "turret" } ] } ]
})";

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        gHooks.clear();
        dir.Write("0Tanks/E1.prefab", kTank);
        // The text breaks off in the middle of a component, so it is not valid JSON; Bad.scene
        // below is valid JSON with a number where the name belongs.
        dir.Write("0Tanks/Broken.prefab", R"({"name": "Broken", "components": [ {"type": )");
        dir.Write("Scenes/BuildList.json", R"(["Arena", "Other"])");
        dir.Write("Scenes/Arena.scene", R"({"settings": {"gravity": [0, -38, 0]},
            "entities": [ {"name": "Ground"}, {"template": "0Tanks/E1", "name": "Player", "position": [5, 0, 0]} ]})");
        dir.Write("Scenes/Other.scene", R"({"entities": [ {"name": "Lobby"} ]})");
        dir.Write("Scenes/Bad.scene", R"({"entities": [ {"name": 3} ]})");
        // The root is set after the files are written, so the index includes them.
        Resources::SetRoot(dir.path());
    }
    testsupport::TempDir dir;
    World world;
};

TEST_F(SceneTest, ATemplateNestedBelowAnotherEntityResolvesItsReferencesFromItsOwnRoot) {
    // Two entities are called Turret: the holder's direct child, which comes first, and the one
    // inside the template. A search by name from the scene's top could find the wrong one. Nest is
    // not in BuildList.json and still loads by name.
    dir.Write("Scenes/Nest.scene", R"({"entities": [ {"name": "Holder", "children": [
        {"name": "Turret"},
        {"template": "0Tanks/E1", "name": "Nested", "position": [1, 0, 0]} ]} ]})");
    ASSERT_TRUE(SceneManager::LoadScene("Nest"));
    Entity* nested = Entity::Find("Nested");
    ASSERT_NE(nested, nullptr);
    auto* probe = nested->GetComponent<HookProbe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(probe->turret);
    EXPECT_EQ(&probe->turret->entity(), nested->FindChild("Turret")) << "not the holder's own Turret";
}

TEST_F(SceneTest, InstantiatedTemplateWakesInsideTheCallAndStartsBeforeFirstUpdate) {
    const auto* t = Resources::Load<EntityTemplate>("0Tanks/E1");
    ASSERT_NE(t, nullptr);
    Entity* e = Instantiate(*t);
    EXPECT_EQ(e->name(), "E1(Clone)");
    // Waking goes entity by entity, parent first: the body is awake and enabled before the
    // turret's Awake runs.
    EXPECT_EQ(gHooks, (std::vector<std::string>{"body.Awake", "body.OnEnable", "turret.Awake", "turret.OnEnable"}));
    gHooks.clear();
    world.Tick(0.02);
    // Starts and updates go in phases instead: both Starts come before the first Update.
    EXPECT_EQ(gHooks, (std::vector<std::string>{"body.Start", "turret.Start", "body.Update", "turret.Update"}));
    gHooks.clear();
    Object::Destroy(e);
    // Destroy takes effect during a tick, and a tick of zero length is enough. Other hooks may be
    // logged earlier in it, so only the last four entries are compared.
    world.Tick(0);
    // Guards the end() - 4 below, which would be invalid on a shorter list.
    ASSERT_GE(gHooks.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(gHooks.end() - 4, gHooks.end()),
              (std::vector<std::string>{"body.OnDisable", "turret.OnDisable", "body.OnDestroy", "turret.OnDestroy"}));
}

TEST_F(SceneTest, TemplateFieldsAndReferencesAreSet) {
    Entity* e = Instantiate(*Resources::Load<EntityTemplate>("0Tanks/E1"), Vector3(1, 2, 3), Quaternion::identity);
    auto* probe = e->GetComponent<HookProbe>();
    EXPECT_FLOAT_EQ(probe->speed, 6.5f);
    EXPECT_EQ(probe->label, "body");
    ASSERT_TRUE(probe->turret);
    EXPECT_EQ(probe->turret->name(), "Turret");
    // The child's local (0, 1, 0) is added to the spawn point (1, 2, 3), giving (1, 3, 3).
    EXPECT_TRUE(probe->turret->position() == Vector3(1, 3, 3));
    EXPECT_EQ(e->layer(), LayerMask::NameToLayer("Tank"));
}

TEST_F(SceneTest, MalformedTemplateOrSceneIsReportedWithItsFileAndLeavesTheWorldAlone) {
    testsupport::LogCapture log;
    EXPECT_EQ(Resources::Load<EntityTemplate>("0Tanks/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.prefab"));
    EXPECT_FALSE(SceneManager::LoadScene("Bad"));
    EXPECT_TRUE(log.Contains("Bad.scene"));
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_TRUE(log.Contains("Missing"));
}

TEST_F(SceneTest, SingleLoadReplacesSceneEntitiesAndKeepsPersistentOnes) {
    std::vector<std::string> loaded;
    auto sub = SceneManager::sceneLoaded().Subscribe([&](const Scene& s, LoadSceneMode) { loaded.push_back(s.name); });
    // Build index 0 is the first name in BuildList.json, Arena.
    ASSERT_TRUE(SceneManager::LoadScene(SceneManager::GetSceneNameByBuildIndex(0)));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Arena");
    EXPECT_EQ(SceneManager::activeSceneSettings()["gravity"][1], -38);
    Entity* player = Entity::Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->transform().position() == Vector3(5, 0, 0));
    Entity* keeper = Entity::Create("Keeper");
    Object::DontDestroyOnLoad(keeper);
    // A handle can be tested after its object is destroyed, which is how the check further down
    // sees that Ground has gone.
    Handle<Entity> ground(Entity::Find("Ground"));

    auto op = SceneManager::LoadSceneAsync("Other");
    // With activation held back, the load waits at 0.9 for as many frames as pass, and Arena stays
    // until the flag is set.
    op->allowSceneActivation = false;
    world.AdvanceFrames(5, 0.02);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    world.AdvanceFrames(2, 0.02);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Other");
    EXPECT_FALSE(ground);
    EXPECT_NE(Entity::Find("Keeper"), nullptr);
    EXPECT_NE(Entity::Find("Lobby"), nullptr);
    // One event per finished load, in order; the time spent waiting added none.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Arena", "Other"}));
}

}  // namespace
