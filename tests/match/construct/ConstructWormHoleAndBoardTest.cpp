// Wormholes and bulletin boards of a custom map in battle, on a stand-alone
// level's server: a saved pair loads paired with its teleport triggers
// linked and sends a tank each way, a lone or badly saved hole stays alone,
// and a board pops its text up, as plain text, while the player's tank is
// near.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructRoot.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "framework/ui/SceneInstance.h"
#include "framework/ui/TController.h"
#include "match/construct/Construct_BulletinBoard.h"
#include "match/construct/Construct_WormHole.h"
#include "match/map/NetWormhole.h"
#include "presentation/hud/GameTipsCell.h"
#include "tests/match/StandAloneLevelFixture.h"

namespace game {
namespace {

using engine::Vector3;

// The tutorial level with its enemy gone, and a construct map builder whose
// root lies below the player's tank.
class ConstructMapOnLevel : public ::testing::Test {
protected:
    // Puts the tank, the builder module and an empty root into the running level's world. The
    // tests load maps afterwards, so the module's templates and its target root have to be set
    // here first.
    void SetUp() override {
        ASSERT_TRUE(level.StartWithoutEnemy());
        engine::WorldScope scope(level.world);
        tank = dynamic_cast<NetTankBody*>(level.Find("PlayerTank"));
        ASSERT_NE(tank, nullptr);
        home = tank->transform().position();
        engine::Entity* e = level.world.CreateEntity("ConstructModule");
        module = e->AddComponent<ConstructGameSceneModule>();
        // The last part of each path is the leading number of the map's type keys: 61 for the
        // holes "61_0" and "61_1", 62 for the board "62_1".
        module->rawObjTemplates = {"9ConstructObjects/61", "9ConstructObjects/62"};
        root = level.world.CreateEntity("ConstructRoot")->AddComponent<ConstructRoot>();
        // Beside the tank, the triggers at its height and the map's base
        // (below which tanks die) under it.
        root->transform().SetPosition(home + Vector3{-10, -0.5f, 20});
        module->targetRoot = root;
    }
    // Builds the map under the shared root and returns the builder's own result. Loading again on
    // the same root replaces what was there, which the test of bad hole data relies on.
    bool Load(const std::string& json) {
        engine::WorldScope scope(level.world);
        return module->BuildMapToRoot(true, json, false);
    }
    // Looks a type key such as "61_0" up in the root. A key the root has no list for gives an
    // empty vector, and objects that are not a T are dropped, so a size check also checks the
    // class. The pointers do not own the objects.
    template <typename T>
    std::vector<T*> Objects(const std::string& typeID) {
        std::vector<T*> out;
        if (const auto* list = root->ObjectsOf(typeID))
            for (const auto& h : *list)
                if (auto* t = dynamic_cast<T*>(h.get())) out.push_back(t);
        return out;
    }
    void Steps(int n) { level.world.AdvanceFrames(n, 0.02); }
    // Moves the transform and the rigid body together, so neither still holds the old place when
    // the next step runs. Nothing is triggered until Steps is called.
    void MoveTank(Vector3 to) {
        engine::WorldScope scope(level.world);
        tank->transform().SetPosition(to);
        if (auto* body = tank->RigidBody()) body->SetPosition(to);
    }
    // The tolerance is smaller than the gap between the paired holes: cells (12, 0, 0) and (11, 0,
    // 2) lie about 2.24 cells apart, so a tank that was not sent does not pass as having arrived.
    bool TankNear(Vector3 p) const { return (tank->transform().position() - p).magnitude() < 1.5f; }

    // The entities behind the pointers below live in this level's world.
    StandAloneLevel level;
    NetTankBody* tank = nullptr;
    // Where the tank stood at the start. The tests send it back here to take it out of a hole or
    // away from the board.
    Vector3 home;
    ConstructGameSceneModule* module = nullptr;
    ConstructRoot* root = nullptr;
};

// Bound 13 x 3: index 12 is (12, 0, 0), index 37 is (11, 0, 2); "C;25" lists both.
const std::string PAIR_MAP = R"({"boundXY": {"x": 13, "z": 3},
    "data": {"61_0": "C;25", "61_1": "0"},
    "data_config": {"61_0": ["37", "12"], "61_1": [""]}})";

// Checks the links at both levels, the holes' another and their triggers' anotherHole, and then
// drives the tank through them. Each data_config entry belongs to the hole at the same position in
// the list and holds its partner's cell: the hole at 12 names "37" and the one at 37 names "12".
TEST_F(ConstructMapOnLevel, ASavedPairLoadsLinkedAndSendsATankEachWayWhileALoneHoleDoesNothing) {
    ASSERT_TRUE(Load(PAIR_MAP));
    const auto holes = Objects<Construct_WormHole>("61_0");
    ASSERT_EQ(holes.size(), 2u);
    Construct_WormHole* a = holes[0];
    Construct_WormHole* b = holes[1];
    ASSERT_EQ(a->IntPos(), 12);
    ASSERT_EQ(b->IntPos(), 37);
    EXPECT_EQ(a->another.get(), b);
    EXPECT_EQ(b->another.get(), a);
    NetWormhole* ta = a->Trigger();
    NetWormhole* tb = b->Trigger();
    ASSERT_TRUE(ta && tb) << "each hole's networked part carries its trigger";
    EXPECT_EQ(ta->anotherHole.get(), tb);
    EXPECT_EQ(tb->anotherHole.get(), ta);
    EXPECT_NE(ta->netId(), 0u) << "spawned by the put-in hook";
    const auto lone = Objects<Construct_WormHole>("61_1");
    ASSERT_EQ(lone.size(), 1u);
    // Its saved partner is the empty string, which names no cell.
    EXPECT_FALSE(lone[0]->Paired());
    ASSERT_NE(lone[0]->Trigger(), nullptr);
    EXPECT_FALSE(lone[0]->Trigger()->anotherHole);

    // Records who was sent and in which direction, so the comparison below catches a wrong partner
    // as well as an extra trip.
    std::vector<std::string> sent;
    const auto sub =
        NetWormhole::onTankSent(level.world).Subscribe([&](NetTankBody& t, NetWormhole& from, NetWormhole& to) {
            sent.push_back(std::string(&t == tank ? "player" : "other") + (&from == ta ? " a" : " b") +
                           (&to == tb ? " to b" : " to a"));
        });
    const Vector3 atA = ta->transform().position(), atB = tb->transform().position();
    MoveTank(atA);
    Steps(10);
    EXPECT_TRUE(TankNear(atB)) << "a sends it to b";
    // The tank stands in hole b after the trip. Taking it out for a few steps makes the next move
    // a fresh entry into b.
    MoveTank(home);
    Steps(5);
    MoveTank(atB);
    Steps(10);
    EXPECT_TRUE(TankNear(atA)) << "b sends it to a";
    // Exactly two trips: arriving in the other hole did not send the tank straight back during the
    // remaining steps.
    EXPECT_EQ(sent, (std::vector<std::string>{"player a to b", "player b to a"}));
    MoveTank(home);
    Steps(5);
    const Vector3 atLone = lone[0]->Trigger()->transform().position();
    // Standing in an unpaired hole must neither move the tank nor raise the event, so the count
    // stays at two.
    MoveTank(atLone);
    Steps(10);
    EXPECT_TRUE(TankNear(atLone));
    EXPECT_EQ(sent.size(), 2u);
}

// The holes again lie at 12 and 37, and cell 0 holds one of type 61_1. Several entries would pair
// under a looser reading: "12abc" if parsing stopped at the letters, " 37" and "12 " if blanks
// were trimmed, "-37" and "-12" if the sign were dropped. The twenty-digit index must be rejected
// rather than wrapped or thrown on.
TEST_F(ConstructMapOnLevel, HoleDataThatNamesNoUnpairedHoleOfItsTypeLeavesItAlone) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
    } cases[] = {
        {"not a number", "abc", "12abc"},   {"spaces around the digits", " 37", "12 "},
        {"a negative index", "-37", "-12"}, {"an index beyond any int", "99999999999999999999", ""},
        {"each names itself", "12", "37"},  {"a cell of another type's hole", "0", "0"},
        {"an empty cell", "13", "14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string json = std::string(R"({"boundXY": {"x": 13, "z": 3},
            "data": {"61_0": "C;25", "61_1": "0"},
            "data_config": {"61_0": [")") +
                                 c.first + R"(", ")" + c.second + R"("], "61_1": [""]}})";
        ASSERT_TRUE(Load(json));
        for (Construct_WormHole* hole : Objects<Construct_WormHole>("61_0")) {
            EXPECT_FALSE(hole->Paired());
            ASSERT_NE(hole->Trigger(), nullptr);
            EXPECT_FALSE(hole->Trigger()->anotherHole);
        }
        EXPECT_FALSE(Objects<Construct_WormHole>("61_1")[0]->Paired());
    }
    // One good half is enough: the pair is mutual.
    ASSERT_TRUE(Load(R"({"boundXY": {"x": 13, "z": 3}, "data": {"61_0": "C;25"},
        "data_config": {"61_0": ["", "12"]}})"));
    // Here the hole at 12 names nothing and the one at 37 names 12, yet both get linked. Finding
    // just two holes after all the loads above also shows that a new map replaces the old one.
    const auto holes = Objects<Construct_WormHole>("61_0");
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(holes[0]->another.get(), holes[1]);
    EXPECT_EQ(holes[1]->another.get(), holes[0]);
}

// Follows one pop-up through its life: absent at first, created when the tank enters, hidden when
// it leaves and shown again on return.
TEST_F(ConstructMapOnLevel, ABoardShowsItsTextAsPlainTextWhileThePlayersTankIsNear) {
    // Tags, non-ASCII letters and quotes in one string. The map's JSON escapes the quotes, so
    // equal content also proves the unescaping.
    const std::string text = "<b>小心</b> 前方 \"桥\"";
    ASSERT_TRUE(Load(R"({"boundXY": {"x": 2, "z": 1}, "data": {"62_1": "1"},
        "data_config": {"62_1": ["<b>小心</b> 前方 \"桥\""]}})"));
    const auto boards = Objects<Construct_BulletinBoard>("62_1");
    ASSERT_EQ(boards.size(), 1u);
    Construct_BulletinBoard* board = boards[0];
    EXPECT_EQ(board->content, text);
    std::vector<std::string> shown;
    const auto sub = Construct_BulletinBoard::onTextShown(level.world)
                         .Subscribe([&](Construct_BulletinBoard& b, const std::string& t) {
                             shown.push_back(&b == board ? t : "another board");
                         });
    Steps(5);
    EXPECT_FALSE(board->tctrl) << "no pop-up before the tank comes";

    // Beside the board's post, inside the region its detector watches.
    const Vector3 nearBoard = board->transform().position() + Vector3{1.5f, 0.5f, 1.5f};
    MoveTank(nearBoard);
    Steps(3);
    ASSERT_TRUE(board->tctrl);
    ASSERT_TRUE(board->text);
    EXPECT_FALSE(board->text->supportRichText());
    EXPECT_EQ(board->text->text(), text);
    EXPECT_EQ(board->text->displayedText(), text) << "the tags show as typed";
    // Kept so that the checks after leaving and returning look at this same entity and not at a
    // newly made one.
    engine::Entity* popup = board->tctrl->Target();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->activeInHierarchy());
    GameCanvas3DController* canvas = SceneInstance<GameCanvas3DController>::Get(level.world);
    ASSERT_NE(canvas, nullptr) << "the level has a battle canvas";
    EXPECT_EQ(board->tctrl->transform().parent(), &canvas->transform()) << "the pop-up hangs under the battle canvas";
    // Two units in front of the board and one up.
    const Vector3 expected = board->transform().position() + board->transform().forward() * 2.0f + Vector3{0, 1, 0};
    EXPECT_LT((board->tctrl->transform().position() - expected).magnitude(), 0.01f);
    // One event for the entry, although the tank stayed near for three steps.
    EXPECT_EQ(shown, (std::vector<std::string>{text}));

    MoveTank(home);
    // 0.6 s for the pop-up to go, against 0.06 s allowed for it to appear.
    Steps(30);
    EXPECT_FALSE(popup->activeInHierarchy()) << "hidden when the tank leaves";
    MoveTank(nearBoard);
    Steps(3);
    EXPECT_TRUE(popup->activeInHierarchy());
    EXPECT_EQ(shown.size(), 2u) << "each entry shows it again, with the one pop-up";
}

}  // namespace
}  // namespace game
