/*
 * Checks TNode trees and the builder that turns JSON descriptions into either world entities or
 * plain trees. The base fixture supplies a world, a temporary folder and a log capture; the
 * derived one also points the resource root at that folder, so a text written there can be loaded
 * by name. Trees put together by hand are searched downwards and upwards, with results compared by
 * node name or component address. The builder tests pass in a description, then look at the
 * result, the log and, for bad input, the number of entities left in the world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TNode.h"
#include "framework/tools/TNodeSturctCreator.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

// The number tells instances apart and gives the JSON test a field to fill.
struct Mark : TNodeComponent {
    int n = 0;
};
// A second component type, so that look-ups have something to skip or to miss.
struct Other : TNodeComponent {};

// Members are destroyed in reverse order: the log capture first, then the world, and the folder
// last.
class NodeStructureTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    engine::World world;
    testsupport::LogCapture engineLog;
};

// Copies the names, so the result stays usable after the nodes are gone, as with the temporary
// "solo" tree below.
std::vector<std::string> Names(const std::vector<TNode*>& nodes) {
    std::vector<std::string> out;
    for (auto* n : nodes) out.push_back(n->name);
    return out;
}

TEST_F(NodeStructureTest, ListingGivesEachNodesChildrenBeforeTheirOwn) {
    TNode r("R");
    auto* a = r.AddChild(std::make_unique<TNode>("A"));
    auto* b = r.AddChild(std::make_unique<TNode>("B"));
    a->AddChild(std::make_unique<TNode>("A1"))->AddChild(std::make_unique<TNode>("A1x"));
    a->AddChild(std::make_unique<TNode>("A2"));
    b->AddChild(std::make_unique<TNode>("B1"));
    // A node's children are listed together before the walk descends into the first of them: R,
    // then A and B, then A's children A1 and A2, then A1x, and only then B1. A breadth-first walk
    // would put B1 before A1x, and a plain pre-order walk would put A1 before B.
    EXPECT_EQ(Names(r.GetAllSubNodesIncludeSelf()), (std::vector<std::string>{"R", "A", "B", "A1", "A2", "A1x", "B1"}));
    EXPECT_EQ(a->parentNode, &r);
    EXPECT_EQ(Names(TNode("solo").GetAllSubNodesIncludeSelf()), std::vector<std::string>{"solo"});
}

TEST_F(NodeStructureTest, LookUpsFollowInsertionAndDepthFirstOrder) {
    TNode r("R");
    std::vector<Mark*> made;
    // Twelve additions make the component list grow, and the addresses noted in made must still
    // match afterwards. The Other placed after the fourth Mark must not show up among the marks or
    // disturb their order.
    for (int i = 0; i < 12; ++i) {
        auto& m = r.AddComponent<Mark>();
        m.n = i;
        made.push_back(&m);
        if (i == 3) r.AddComponent<Other>();
    }
    EXPECT_EQ(r.GetComponents<Mark>(), made);
    EXPECT_EQ(r.GetComponent<Mark>(), made[0]);
    EXPECT_EQ(r.GetComponents<Other>().size(), 1u);

    TNode tree("T");
    auto* child = tree.AddChild(std::make_unique<TNode>("C"));
    auto* grand = child->AddChild(std::make_unique<TNode>("G"));
    auto& deep = grand->AddComponent<Mark>();
    // Added after deep but nearer to the root, so the expected order below comes from the position
    // in the tree and not from the time of creation.
    auto& mid = child->AddComponent<Mark>();
    EXPECT_EQ(tree.GetComponentsInChildren<Mark>(), (std::vector<Mark*>{&mid, &deep}));
    EXPECT_EQ(tree.GetComponentInChildren<Mark>(), &mid);
    EXPECT_EQ(tree.GetComponentInChildren<Other>(), nullptr);
    EXPECT_EQ(deep.GetComponentInParent<Mark>(), &deep) << "the holding node comes first";
    // This component sits on the same node as deep, so the upward search finds deep there and
    // never gets as far as mid.
    auto& other = grand->AddComponent<Other>();
    EXPECT_EQ(other.GetComponentInParent<Mark>(), &deep);
}

TEST_F(NodeStructureTest, ParentLookUpWithoutAMatchLogsOnceAndGivesNull) {
    TNode r("R");
    auto& o = r.AddChild(std::make_unique<TNode>("C"))->AddComponent<Other>();
    EXPECT_EQ(o.GetComponentInParent<Mark>(), nullptr);
    int failures = 0;
    // Each comparison adds 0 or 1. The search passes both C and R, yet the failure must be
    // reported once and not per node visited.
    for (const auto& l : engineLog.lines) failures += l.text.find("GetComponentInParent失败:") != std::string::npos;
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(engineLog.Contains("Mark"));
}

TEST_F(NodeStructureTest, ComponentNameIsItsNodesNameAndNullInputIsDropped) {
    TNode r("R");
    auto& m = r.AddComponent<Mark>();
    // The component has no name of its own to fall out of step: reading and writing go through to
    // the node.
    EXPECT_EQ(m.name(), "R");
    m.setName("Renamed");
    EXPECT_EQ(r.name, "Renamed");
    EXPECT_EQ(r.AddChild(nullptr), nullptr);
    EXPECT_EQ(r.AddComponent(std::unique_ptr<TNodeComponent>()), nullptr);
    // A rejected null must leave no empty slot behind, as code walking either list would then meet
    // it.
    EXPECT_TRUE(r.childrenNodes.empty());
    EXPECT_EQ(r.components.size(), 1u);
}

struct NodeProbe : engine::Behaviour {
    int power = 1;
    std::string label = "default";
};
// Registered during static initialisation, so the name is known before a test body asks for it.
// Each Field call ties a JSON key to a member.
const auto kProbe = engine::ComponentRegistry::Register<NodeProbe>("NodeProbe")
                        .Field("power", &NodeProbe::power)
                        .Field("label", &NodeProbe::label);

class EntityStructTest : public NodeStructureTest {
protected:
    // The root is shared static state, so TearDown puts the game's own folder back for the tests
    // that follow.
    void SetUp() override { engine::Resources::SetRoot(dir.path()); }
    void TearDown() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }
};

TEST_F(EntityStructTest, BuildsTheDescribedEntitiesWithTheirFieldValues) {
    // TypeJson is a string that holds JSON of its own, hence the escaped quotes: its content is
    // parsed separately to give power the value 5.
    dir.Write("ActorConfig.txt",
              R"({"Name": "Root", "Components": [{"TypeName": "NodeProbe", "TypeJson": "{\"power\": 5}"}],
        "Children": [{"Name": "Kid", "Components": [], "Children": []}]})");
    auto& creator_host = *world.CreateEntity("Host")->AddComponent<TNodeSturctCreator>();
    auto* root = creator_host.Create("ActorConfig");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TNodeSturctCreator::rootNode().get(), root);
    EXPECT_EQ(root->name(), "Root");
    auto* probe = root->GetComponent<NodeProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->power, 5);
    EXPECT_EQ(probe->label, "default") << "fields missing from the text keep their defaults";
    ASSERT_EQ(root->transform().childCount(), 1);
    EXPECT_EQ(root->transform().GetChild(0)->entity().name(), "Kid");
    EXPECT_TRUE(engineLog.Contains("开始构建节点，节点配置文件名ActorConfig"));
}

TEST_F(EntityStructTest, AFaultyDescriptionBuildsNothing) {
    // In order: an unregistered component type, a child without its "Children" key, a child that
    // is a number, an array where an object is expected, and text that does not parse.
    const char* faulty[] = {
        R"({"Name": "R", "Components": [{"TypeName": "NoSuchType", "TypeJson": "{}"}], "Children": []})",
        R"({"Name": "R", "Components": [], "Children": [{"Name": "K", "Components": []}]})",
        R"({"Name": "R", "Components": [], "Children": [5]})",
        R"([1, 2])",
        "not json",
    };
    auto& creator_host = *world.CreateEntity("Host")->AddComponent<TNodeSturctCreator>();
    // Counted after the host exists, so a difference can only come from Create. In the second text
    // the root itself is well formed and the fault lies in its child, so a root left standing
    // would show here.
    const size_t before = world.entityCount();
    for (const char* text : faulty) {
        dir.Write("Bad.txt", text);
        EXPECT_EQ(creator_host.Create("Bad"), nullptr) << text;
    }
    EXPECT_EQ(world.entityCount(), before);
    EXPECT_EQ(creator_host.Create("Missing"), nullptr);
}

TEST_F(NodeStructureTest, PlainTreesBuildFromTheSameDescription) {
    // The plain builder has its own table of types: the callback receives the parsed TypeJson, so
    // {"n": 4} gives a Mark with n = 4, and an object without the key gives 0.
    TNodeSturctCreator::RegisterTNodeType("Mark", [](const nlohmann::json& f) {
        auto m = std::make_unique<Mark>();
        m->n = f.value("n", 0);
        return m;
    });
    auto tree = TNodeSturctCreator::CreatTNodeStructByJsonData(nlohmann::json::parse(
        R"({"Name": "R", "Components": [{"TypeName": "Mark", "TypeJson": "{\"n\": 4}"}],
            "Children": [{"Name": "C", "Components": [], "Children": []}]})"));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetComponent<Mark>(), nullptr);
    EXPECT_EQ(tree->GetComponent<Mark>()->n, 4);
    EXPECT_EQ(Names(tree->GetAllSubNodesIncludeSelf()), (std::vector<std::string>{"R", "C"}));
    // One unknown component rejects the whole tree, not just that component.
    EXPECT_EQ(TNodeSturctCreator::CreatTNodeStructByJsonData(nlohmann::json::parse(
                  R"({"Name": "R", "Components": [{"TypeName": "Unknown", "TypeJson": "{}"}], "Children": []})")),
              nullptr);
    EXPECT_TRUE(engineLog.Contains("无此节点组件类型：Unknown"));
    EXPECT_EQ(TNodeSturctCreator::CreatTNodeStructByJsonData(nlohmann::json(3)), nullptr);
}

}  // namespace
}  // namespace game
