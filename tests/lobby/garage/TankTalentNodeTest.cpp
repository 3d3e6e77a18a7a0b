/*
 * Checks the talent trees: what the stored bits unlock, how a tree from JSON becomes linked nodes,
 * and how the design tool writes one back. A loaded tree takes its nodes from a pool kept per
 * world and returns those it no longer needs. In the JSON a tree is an array of node entries that
 * point to each other by index, so broken links and types are tested too. The design test goes the
 * other way, from nodes linked by hand to numbered entries in a file.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/tools/STool.h"
#include "lobby/garage/TankTalentNode.h"
#include "tests/lobby/garage/GarageFixture.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/LogCapture.h"

namespace game {
namespace {

using Json = nlohmann::json;

// The talent panel in a canvas, its nodes made from the shipped template.
class TankTalentNodeTest : public test::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        // The resource root has to be set before any tree is loaded, since the nodes are made from
        // a template found below it.
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        panel = Place<TankTalentNodeController>("Talents");
        panel->entity().AddComponent<engine::RectTransform>();
        world.AdvanceFrames(1);
    }
    // True means the talent is owned. The root's parent, id -1, counts as unlocked for each owned
    // tank, and that is what makes the root buyable.
    bool Unlocked(TankType t, int id) { return TankTalentNodeController::IfTalentNodeUnlocked(world, t, id); }
    // The pool holds the nodes not in use at the moment, so this falls as trees grow and rises as
    // they shrink.
    int Idle() { return static_cast<int>(TankTalentNodeController::pool(world).size()); }

    // A root with a chain of `extra` nodes to its right.
    static Json Chain(int extra) {
        // An entry holds the id, the parent's id, the type, three further values and the links.
        // Chain(1) gives node 0 with parent -1 and a right link to 1, then node 1 with parent 0
        // and no links.
        Json tree = Json::array();
        for (int i = 0; i <= extra; ++i) {
            Json links = Json::object();
            if (i < extra) links["right_node"] = i + 1;
            tree.push_back(Json::array({i, i - 1, "Armor", 1, "coin", 10, links}));
        }
        return tree;
    }

    TankTalentNodeController* panel = nullptr;
};

TEST_F(TankTalentNodeTest, TheTalentBitsDecideWhatIsOwnedAndWhatCanBeBought) {
    // E2 is owned without talents and E3 with bit 0 set; E4 is left out and so not owned.
    Login({}, {{"2", {{"talent", 0}}}, {"3", {{"talent", 1}}}});
    struct Case {
        TankType tank;
        int id;
        bool unlocked;
    };
    const Case cases[] = {
        {TankType::E4, -1, false}, {TankType::E4, 0, false},   // not owned: nothing, the root's parent included
        {TankType::E2, -1, true},  {TankType::E2, 0, false},   // talent 0: the root can be bought
        {TankType::E3, 0, true},   {TankType::E3, 1, false},   // bit 0: the root is owned
        {TankType::E3, 32, true},  {TankType::E3, 33, false},  // ids from 32 share the bits of 0 to 31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TankTypeName(c.tank)) + " " + std::to_string(c.id));
        EXPECT_EQ(Unlocked(c.tank, c.id), c.unlocked);
    }
}

TEST_F(TankTalentNodeTest, ALoadedTreeMarksOwnedAndBuyableNodes) {
    Login({}, {{"3", {{"talent", 1}}}});
    panel->LoadTree(Chain(2), TankType::E3);
    TankTalentNode* root = panel->rootNode.get();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->typeUnlocked);
    TankTalentNode* first = root->rightNode.get();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->typeUnlocked);
    EXPECT_TRUE(first->canUpgrade) << "its parent is owned";
    // The second node is not owned, so the third, its child, cannot be bought yet. Buying goes one
    // step at a time from the root.
    EXPECT_FALSE(first->rightNode->canUpgrade);
    EXPECT_EQ(first->entity().name(), "TankTalentNode1");
}

TEST_F(TankTalentNodeTest, ASmallerTreeGivesTheSurplusNodesBackToThePool) {
    Login({}, {{"3", {{"talent", 1}}}});
    panel->LoadTree(Chain(3), TankType::E3);
    // The four nodes of Chain(3) are all in use, which gives the count below a starting point of
    // zero.
    ASSERT_EQ(Idle(), 0);
    TankTalentNode* first = panel->rootNode->rightNode.get();
    // The tree shrinks from four nodes to two, so two become idle.
    panel->LoadTree(Chain(1), TankType::E3);
    EXPECT_EQ(Idle(), 2);
    EXPECT_EQ(panel->rootNode->rightNode.get(), first) << "the node still needed is reused";
    EXPECT_FALSE(first->rightNode.get());
    // The line object outlives the link it was drawn for: it is hidden, not destroyed, and can be
    // shown again by a later tree.
    ASSERT_TRUE(first->rightNodeLine.get());
    EXPECT_FALSE(first->rightNodeLine->entity().activeSelf());
    for (const auto& idle : TankTalentNodeController::pool(world)) EXPECT_FALSE(idle->entity().activeSelf());
}

TEST_F(TankTalentNodeTest, ABrokenTreeIsRefusedWithoutLoopingOrCrashing) {
    const testsupport::LogCapture log;
    const Json trees[] = {
        Json::parse(R"([[0,-1,"Armor",1,"coin",10,{"right_node":0}]])"),  // a link to itself
        Json::parse(R"([[0,-1,"Armor",1,"coin",10,{"up_node":9}]])"),     // outside the array
        Json::parse(R"([[0,-1,"Nothing",1,"coin",10]])"),                 // an unknown type
        Json::parse(R"([[0,-1,"2",1,"coin",10]])"),                       // a number is no name
        Json::parse(R"([[0,-1,"Armor",1,"coin"]])"),                      // too short
        Json::parse(R"({"0": []})"),                                      // no array
    };
    for (const Json& tree : trees) {
        SCOPED_TRACE(tree.dump());
        panel->LoadTree(tree, TankType::E1);
        // The root node is read without a null check, so a refused tree must still leave one in
        // place, with none of its links set.
        EXPECT_FALSE(panel->rootNode->upNode.get());
        EXPECT_FALSE(panel->rootNode->rightNode.get());
    }
    // One error for each of the six trees is the least; a tree may log more than one.
    EXPECT_GE(testsupport::ErrorLines(log), 6);
}

TEST_F(TankTalentNodeTest, TheDesignToolNumbersTreesInPreOrderAndWritesThem) {
    engine::Entity* canvas = world.CreateEntity("Design");
    auto node = [&](TalentNodeType type) {
        auto* n = Place<TankTalentNode>("Node", canvas);
        n->entity().AddComponent<engine::RectTransform>();
        n->nodeType = type;
        return n;
    };
    TankTalentNode* root = node(TalentNodeType::Health);
    TankTalentNode* up = node(TalentNodeType::Armor);
    TankTalentNode* upRight = node(TalentNodeType::Speed);
    TankTalentNode* left = node(TalentNodeType::CD);
    // Pre-order visits a whole branch before the next one: root 0, up 1, the node right of up 2,
    // then left 3. Numbering level by level would give left the 2 instead.
    root->upNode = up;
    root->leftNode = left;
    up->rightNode = upRight;
    auto* design = Place<TankTalentDesignController>("Tool");
    auto* tree = Place<TankTalentDesignRoot>("Tree");
    // The type's name becomes the key of the tree in the written file.
    tree->tankType = TankType::T100;
    tree->rootNode = root;
    design->designRoots = {tree};
    world.AdvanceFrames(1);

    ASSERT_TRUE(design->WriteToTankTalentText());
    // The ids and parent ids are filled in by the write itself; nothing set them before.
    EXPECT_EQ(left->id, 3);
    EXPECT_EQ(upRight->parentID, 1);
    const std::string text = STool::ReadTextFile("TankTalent.txt");
    ASSERT_FALSE(text.empty());
    const Json written = Json::parse(text);
    EXPECT_EQ(written.at("T100").size(), 4u);
    // Links are written as the ids of their targets, and unset ones are left out. The level,
    // currency and price were not set above, so these are a new node's defaults.
    EXPECT_EQ(written["T100"][0], Json::parse(R"([0,-1,"Health",1,"coin",10,{"up_node":1,"left_node":3}])"));
    // A node without links still writes an empty object, so entries have the same length.
    EXPECT_EQ(written["T100"][2], Json::parse(R"([2,1,"Speed",1,"coin",10,{}])"));
}

}  // namespace
}  // namespace game
