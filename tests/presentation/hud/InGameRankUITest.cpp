// The in-battle rank list and the ping text: rows ranked by score and
// rebuilt on every join and score change, a seat listed once, AI tanks
// named "Robot" on clients, the list hidden outside online battles; the ping
// reads 10 ms until a pure client has its first estimate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudScene.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"
#include "presentation/hud/InGameRankUI.h"
#include "presentation/hud/PingText.h"

namespace game {
namespace {

using hudtest::HudScene;

// Runs the shipped rank list and ping templates in small worlds and compares the texts they show.
// In the fixture, Open places the list and ticks once so that it starts, Join adds a ready-made
// life object and ticks again, and Rows reads the cells back as plain values. Open has to succeed
// first, since Rows goes straight through the stored list pointer. The tests that vary the network
// role or the scene build a fresh world for each case instead, because both are fixed before the
// list starts.
class RankedObject : public BaseLifeObject {};

struct Row {
    std::string number, name, score;
    // Lets a whole list be compared in one expectation, so a wrong number, name or score in any
    // cell fails it.
    bool operator==(const Row&) const = default;
};
// Found by gtest through the type's namespace; a failed comparison then prints rows such as
// 1|Ben|30.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.number << "|" << r.name << "|" << r.score; }

class InGameRankUITest : public ::testing::Test, protected hudtest::OnlineWorld {
protected:
    // Returns null when the template can't be loaded or lacks the component, which is why tests
    // assert on the result before reading cells.
    InGameRankUI* Open() {
        list = HudScene::Place<InGameRankUI>("3UI/InGameRankUI");
        world.Tick(0);
        return list;
    }
    // Seat, owner kind and score are all set before the tick, so the object already carries them
    // when it joins and the list is rebuilt.
    RankedObject* Join(const std::string& name, int seat, int score, bool player = true) {
        auto* lo = hudtest::MakeLifeObject<RankedObject>(name);
        lo->SetSeatID(seat);
        lo->SetControledByPlayer(player);
        lo->SetScore(score);
        world.Tick(0);  // starts: joins the pool
        return lo;
    }
    // Gives one Row per cell, blank cells included, so the result is as long as uiCells and not as
    // the number of players.
    std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (const auto& c : list->uiCells)
            rows.push_back({c->numberText->text(), c->nameText->text(), c->scoreText->text()});
        return rows;
    }

    InGameRankUI* list = nullptr;
};

TEST_F(InGameRankUITest, RowsRankByScoreAndEmptyRowsStayBlank) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(list->uiCells.size(), 6u);
    EXPECT_EQ(Rows()[0], (Row{"", "", ""}));
    Join("Ann", 1, 10);
    Join("Ben", 2, 30);
    Join("Cat", 3, 20);
    // A score of 0 still earns a numbered row; only cells without an object stay blank.
    RankedObject* dan = Join("Dan", 4, 0);
    const Row blank{"", "", ""};
    EXPECT_EQ(Rows(),
              (std::vector<Row>{
                  {"1", "Ben", "30"}, {"2", "Cat", "20"}, {"3", "Ann", "10"}, {"4", "Dan", "0"}, blank, blank}));
    dan->SetScore(40);
    BaseCampObject::onScoreChange().Invoke(dan);  // as the synchronised score's hook raises it
    EXPECT_EQ(Rows()[0], (Row{"1", "Dan", "40"})) << "a score change reorders at once";
}

TEST_F(InGameRankUITest, ASeatIsListedOnceByItsEarliestObject) {
    ASSERT_NE(Open(), nullptr);
    Join("Old", 2, 5);
    Join("Other", 1, 1);
    // With 50 points this object would lead the list if it were counted, so Old on top with 5
    // shows that join order decides within a seat.
    Join("New", 2, 50);  // the replacement of seat 2
    const auto rows = Rows();
    EXPECT_EQ(rows[0], (Row{"1", "Old", "5"}));
    EXPECT_EQ(rows[1], (Row{"2", "Other", "1"}));
    EXPECT_EQ(rows[2], (Row{"", "", ""}));
}

TEST(InGameRankUIRobots, AnAITankIsARobotOnAClientAndNamedOnTheServer) {
    struct Case {
        const char* what;
        bool server;
        const char* shown;
    };
    const Case cases[] = {{"on a client", false, "Robot"}, {"on the server", true, "Bot-7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        engine::WorldScope scope(world);
        HudScene scene("Game_OL_1");
        auto& server = world.Service<netcode::NetworkServer>();
        if (c.server) {
            // Listening on port 0 without remote clients is enough to give this world the server
            // role; the other case leaves the server idle.
            netcode::ServerOptions options;
            options.port = 0;
            options.acceptRemoteClients = false;
            server.Listen(options);
        }
        auto* list = HudScene::Place<InGameRankUI>("3UI/InGameRankUI");
        ASSERT_NE(list, nullptr);
        world.Tick(0);
        auto* bot = hudtest::MakeLifeObject<RankedObject>("Bot-7");
        bot->SetControledByPlayer(false);
        world.Tick(0);
        EXPECT_EQ(list->uiCells[0]->nameText->text(), c.shown);
        server.Shutdown();
    }
}

TEST(InGameRankUIHidden, OutsideOnlineBattlesTheListHidesItself) {
    for (const char* sceneName : {"Game_SA_E1_0", "Game_SHOW_E1", "Game_SA_Training"}) {
        SCOPED_TRACE(sceneName);
        engine::World world;
        engine::WorldScope scope(world);
        HudScene scene(sceneName);
        // Without this check a scene that failed to load could pass for one in which the list
        // hides.
        ASSERT_TRUE(scene.loaded);
        auto* list = HudScene::Place<InGameRankUI>("3UI/InGameRankUI");
        ASSERT_NE(list, nullptr);
        world.Tick(0);
        EXPECT_FALSE(list->entity().activeSelf());
    }
}

TEST(PingText, ReadsTenMillisecondsUntilAPureClientMeasures) {
    // 73.9 ms reads as 73ms: the fraction is cut off, not rounded.
    EXPECT_EQ(PingText::PingString(0.0739f), "73ms");
    EXPECT_EQ(PingText::PingString(0), "0ms");
    // No HudScene is made here, so the resource root has to be set by hand before the template
    // loads.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    engine::World world;
    engine::WorldScope scope(world);
    auto* ping = HudScene::Place<PingText>("3UI/PingText");
    ASSERT_NE(ping, nullptr);
    // Stops just short of two seconds; the later 4.2 s bring the clock to about 6.1 s, well past
    // the first measurement.
    world.AdvanceSeconds(1.9, 0.02);
    EXPECT_EQ(ping->pingText->text(), "10ms");
    world.AdvanceSeconds(4.2, 0.02);
    EXPECT_EQ(ping->pingText->text(), "10ms") << "no network client here: the text keeps its value";
}

}  // namespace
}  // namespace game
