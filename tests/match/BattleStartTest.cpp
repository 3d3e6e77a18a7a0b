// Starting battles on the battle network manager: the stand-alone server on
// the shipped level scenes, its bounded port search, the match state the
// level's controller runs through after the load, the add-tank request of
// an online client and the rotation of online maps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/weapons/NetTankShellManager.h"
#include "combat/bodies/BaseTankBody.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/Text.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "framework/ui/AlertView.h"
#include "match/game/NetGameController.h"
#include "match/network/TankNetWorkManager.h"
#include "support/LogCapture.h"

namespace game {
namespace {

constexpr double kStartFrame = 1.0 / 60.0;

// One stand-alone game on the shipped resources, with what its match shows.
class StandAloneGame {
public:
    // The scope ends with the constructor and every method opens its own, so two games can live
    // side by side in one test without one world staying current for both.
    StandAloneGame() {
        engine::WorldScope scope(world);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
        // Subscribed before any start, so the first Idle announcement is recorded too.
        subs.push_back(NetGameController::onGameStateChanged().Subscribe([this](GameState s) { states.push_back(s); }));
        subs.push_back(NetGameController::onSetPopUpText().Subscribe(
            [this](const std::string& key, float t) { popUps.emplace_back(key, t); }));
    }
    ~StandAloneGame() {
        engine::WorldScope scope(world);
        // Gives the port back, so a game in a later test does not find it taken by this one.
        manager->StopServer();
    }
    // The subscriptions capture this; a copy would leave them writing into the original's lists.
    StandAloneGame(const StandAloneGame&) = delete;
    StandAloneGame& operator=(const StandAloneGame&) = delete;

    void Start(const std::string& scene) {
        engine::WorldScope scope(world);
        manager->ApiStartClient_Standalone(scene);
    }
    // Frames until the scene is active and its load has finished (at most 200).
    bool LoadUntil(const std::string& scene) {
        engine::WorldScope scope(world);
        for (int i = 0; i < 200; ++i) {
            // The name alone is not enough, as the scene can be active while its load is still
            // going on. The test comes before the frame, so a scene that is already there costs no
            // time.
            if (engine::SceneManager::GetActiveScene().name == scene && !manager->isLoadingScene()) return true;
            world.AdvanceFrames(1, kStartFrame);
        }
        return false;
    }
    bool GatesOpen() {
        engine::WorldScope scope(world);
        // Tanks and turrets have separate switches that have to agree, which is why one of them
        // can answer for both.
        EXPECT_EQ(BaseTankController::tankControllerTrigger(), BaseTurretController::turretControllerTrigger());
        return BaseTankController::tankControllerTrigger();
    }
    GameState State() {
        engine::WorldScope scope(world);
        NetGameController* controller = NetGameController::instance();
        // Idle is also the answer while no controller exists, so by itself it does not prove that
        // there is one.
        return controller ? controller->State() : GameState::Idle;
    }

    engine::World world;
    TankNetWorkManager* manager = nullptr;
    std::vector<GameState> states;
    std::vector<std::pair<std::string, float>> popUps;
    // Last on purpose: members are destroyed in reverse order, so the subscriptions end before the
    // lists they write to and before the world.
    std::vector<engine::Subscription> subs;
};

TEST(StandAloneStart, TheLevelCountsDownThenPlaysAndTheNextLevelOnlyChangesScene) {
    StandAloneGame game;
    game.Start("Game_SA_E1_0");
    ASSERT_TRUE(game.manager->isServerActive());
    EXPECT_FALSE(game.manager->isClientActive());
    const uint16_t port = game.manager->networkPort();
    // A range rather than one number, because something else on the machine may hold the first
    // port and the server then moves on.
    EXPECT_GE(port, TankNetWorkManager::kStandalonePort);
    EXPECT_LT(port, TankNetWorkManager::kStandalonePort + TankNetWorkManager::kStartTries);
    ASSERT_TRUE(game.LoadUntil("Game_SA_E1_0"));

    // The mode starts with the load: the start countdown, shown locally
    // since no client takes client calls here.
    EXPECT_EQ(game.State(), GameState::Init);
    {
        engine::WorldScope scope(game.world);
        // The load may have used a few frames of the countdown already; 0.1 s is six of them.
        EXPECT_NEAR(NetGameController::countDown(), 3.0f, 0.1f);
    }
    ASSERT_EQ(game.popUps.size(), 1u);
    EXPECT_EQ(game.popUps[0].first, "GMIT_WillStart");
    EXPECT_FLOAT_EQ(game.popUps[0].second, 3.0f);
    EXPECT_FALSE(game.GatesOpen());

    // With 2.9 to 3.1 left, 2.8 s cannot finish the countdown, while the further 0.4 s makes 3.2
    // and takes it past the end in either case.
    game.world.AdvanceSeconds(2.8, kStartFrame);
    EXPECT_EQ(game.State(), GameState::Init);
    game.world.AdvanceSeconds(0.4, kStartFrame);
    EXPECT_EQ(game.State(), GameState::InGame);
    EXPECT_TRUE(game.GatesOpen());
    // Idle first: the controller's server side announces itself when it starts.
    EXPECT_EQ(game.states, (std::vector<GameState>{GameState::Idle, GameState::Init, GameState::InGame}));

    // The next level while the server runs: the same server, a new scene; a
    // skill-show scene plays at once, without the start pop-up.
    game.states.clear();
    // Cleared so that an empty list at the end means that the second scene showed no pop-up.
    game.popUps.clear();
    game.Start("Game_SHOW_E1");
    EXPECT_EQ(game.manager->networkPort(), port);
    ASSERT_TRUE(game.LoadUntil("Game_SHOW_E1"));
    // LoadUntil returns as soon as the load is over; one more frame lets the mode run before its
    // state is read.
    game.world.AdvanceFrames(1, kStartFrame);
    EXPECT_EQ(game.State(), GameState::InGame);
    EXPECT_TRUE(game.GatesOpen());
    EXPECT_TRUE(game.popUps.empty());
}

TEST(StandAloneStart, ABusyPortMovesTheServerToTheNextAndAStopStartsFromTheFirstAgain) {
    StandAloneGame first;
    first.Start("Game_SA_E1_0");
    ASSERT_TRUE(first.manager->isServerActive());
    // Started while the first server is still up, so it finds at least that port taken.
    StandAloneGame second;
    second.Start("Game_SA_E1_0");
    ASSERT_TRUE(second.manager->isServerActive());
    EXPECT_GT(second.manager->networkPort(), first.manager->networkPort());
    EXPECT_LT(second.manager->networkPort(), TankNetWorkManager::kStandalonePort + TankNetWorkManager::kStartTries);

    // Once the first stops, a fresh start tries the first port again: it
    // lands below the second's.
    const uint16_t firstPort = first.manager->networkPort();
    {
        engine::WorldScope scope(first.world);
        first.manager->StopServer();
    }
    first.Start("Game_SA_E1_0");
    ASSERT_TRUE(first.manager->isServerActive());
    // Not an equality, since a lower port that was busy the first time may have become free. At or
    // below the old port is still below the second server's.
    EXPECT_LE(first.manager->networkPort(), firstPort);
}

TEST(StandAloneStart, AManagerKeepsItsAITankTypesToThePlainTanksButE7AndE9) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    using enum TankType;
    // Compares the order as well as the members.
    EXPECT_EQ(manager->AITankTypes(), (std::vector<TankType>{E1, E2, E3, E4, E5, E6, E8, E10, E100, E101}));
}

TEST(OnlineStart, AFailedStartLiftsTheCurtainAndSaysSo) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    for (const char* path : {"System/BlackImage", "3UI/AlertView"}) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
        // The pointer is dereferenced on the next line, so a missing template has to end the test
        // here.
        ASSERT_NE(tmpl, nullptr) << path;
        engine::Instantiate(*tmpl);
    }
    // AlertView::instance() is checked right after this frame, and the alert has to be present
    // before the start can fail.
    world.AdvanceFrames(1, kStartFrame);
    ASSERT_NE(AlertView::instance(), nullptr);
    std::vector<bool> curtain;
    const engine::Subscription sub =
        BlackImageController::onPresentOrCloseBlackImage().Subscribe([&](bool shown) { curtain.push_back(shown); });
    auto* manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    // Not a valid host name, so the start fails without depending on any server.
    manager->networkAddress = "no such host";
    testsupport::LogCapture log;

    manager->ApiStartClient_Online();
    world.AdvanceFrames(30, kStartFrame);

    EXPECT_FALSE(manager->isClientActive());
    // back() on an empty vector is undefined, hence the ASSERT. The last value is what counts,
    // since the curtain may well have been shown before it was lifted.
    ASSERT_FALSE(curtain.empty());
    EXPECT_FALSE(curtain.back()) << "the curtain is lifted";
    EXPECT_TRUE(AlertView::instance()->entity().FindChild("Panel")->activeSelf());
    // Read through Localization, so the test does not depend on the language in use.
    EXPECT_EQ(AlertView::instance()->alertText->text(), Localization::Get("Alt_Failed"));
}

// ---------------------------------------------------------------- the add-tank request

nlohmann::ordered_json LoginWith(const nlohmann::ordered_json& tanks) {
    // Each section is JSON dumped to a string and stored as a string, so the reader has to parse
    // twice: an empty tank list arrives as the text {} and not as an object.
    nlohmann::ordered_json content;
    content["player"] =
        nlohmann::ordered_json{{"id", 4242}, {"nickname", "Tanker"}, {"ppw", "battle-secret-77"}}.dump();
    content["tank"] = tanks.dump();
    content["shell"] = nlohmann::ordered_json::object().dump();
    content["friend"] = nlohmann::ordered_json::object().dump();
    content["task"] = nlohmann::ordered_json::object().dump();
    content["task_record"] = nlohmann::ordered_json::object().dump();
    return content;
}

TEST(AddTankRequest, CarriesTheLoginAndTheOwnedTankOrE1WithItsStoredOrFirstShell) {
    struct Case {
        const char* what;
        nlohmann::ordered_json tanks;
        int storedShell;  // for E1, -1 for none
        int shell;        // expected; 0 for the first of E1's family
    };
    const Case cases[] = {
        {"no tank owned, nothing stored", nlohmann::ordered_json::object(), -1, 0},
        {"E1 owned, a shell stored", {{"1", {{"tank_id", 1}}}}, 1102, 1102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each row, so neither player data nor entities are shared through it.
        engine::World world;
        engine::WorldScope scope(world);
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(LoginWith(c.tanks)));
        if (c.storedShell >= 0) LocalDBCtrl::SetTankSelectedShell(TankType::E1, c.storedShell);
        // The shells of E1's weapon type. Their first entry is the expected fallback when nothing
        // is stored.
        const auto ids = NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(TankType::E1));
        // front() below needs at least one entry.
        ASSERT_FALSE(ids.empty());

        const AddTankMessage m = TankNetWorkManager::BuildAddTankMessage("Tanker");
        EXPECT_TRUE(m.playerControl);
        EXPECT_EQ(m.id, 4242);
        EXPECT_EQ(m.ppw, "battle-secret-77");
        EXPECT_EQ(m.nickName, "Tanker");
        EXPECT_EQ(m.tankType, TankType::E1);
        // The first row has 0 here and so expects the first of the family; the second expects its
        // stored 1102.
        EXPECT_EQ(m.shellID, c.shell ? c.shell : ids.front());
        EXPECT_EQ(m.seatID, 0);
    }
}

// ---------------------------------------------------------------- map rotation

TEST(MapRotation, RatesSkipOrTakeMapsAndATableWithoutChancesTakesThemInOrder) {
    struct Case {
        // Maps count from 1 and rates from index 0. The draw is a constant 5, so a rate of 10
        // takes its map and 0 does not: from map 1 with {10, 0, 10}, map 2 fails on 5 < 0 and map
        // 3 passes on 5 < 10.
        const char* what;
        int current;
        int maps;
        std::vector<int32_t> rates;
        int next;
    };
    const Case cases[] = {
        {"a rate of 0 skips its map", 1, 3, {10, 0, 10}, 3},
        {"past the last map comes the first", 3, 3, {10, 0, 10}, 1},
        {"a map past the table is always taken", 1, 3, {10}, 2},
        {"no table", 2, 3, {}, 3},
        {"every rate 0: in order", 1, 3, {0, 0, 0}, 2},
        {"every rate below 0: in order", 3, 3, {-1, -5, 0}, 1},
        {"not an online map: the first", 0, 2, {10, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int draws = 0;
        const int next = NetGameController::NextOnlineMap(c.current, c.maps, c.rates, [&] {
            ++draws;
            return 5;
        });
        EXPECT_EQ(next, c.next);
        // With no rate above 0 no draw could ever take a map, so such a table has to be settled
        // without drawing on and on.
        EXPECT_LT(draws, 100);
    }
}

TEST(MapRotation, ARateOfThreeTakesItsMapOnDrawsBelowThree) {
    std::vector<int> draws{7, 3, 9, 2};
    size_t i = 0;
    // Map 2 is passed over on 7, map 3 on 3 (rate 3), map 1 on 9, and map 2 taken on 2.
    EXPECT_EQ(NetGameController::NextOnlineMap(1, 3, {3, 3, 3}, [&] { return draws[i++]; }), 2);
    // One draw for each map considered. The current map gets its turn too, on the 9, so a map can
    // follow itself; the 3 shows that a draw equal to the rate does not take the map.
    EXPECT_EQ(i, 4u);
}

}  // namespace
}  // namespace game
