// The stand-alone level flow on the shipped levels: victory 4 s after the
// last enemy (8 s when the player is dead then) with the finish request and
// the cube, defeat without a revive, the revive offer after 1.2 s of real
// time, the revive point and its half-second delay, pause, the next level,
// and the game-over detector alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StandAloneLevelFixture.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "data/store/PlayerData.h"
#include "engine/core/Time.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "match/game/PendingLevelResults.h"
#include "match/game/PlayerTankSetter.h"
#include "match/game/StandAloneFlowHooks.h"
#include "match/map/CubeBonus.h"
#include "match/map/ReviveRegion.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "wire/connection/TNetworkManager.h"

namespace game {
namespace {

// The flow's hooks as a test registers them, given back afterwards.
class RecordedHooks {
public:
    struct Finish {
        TankType tankType;
        int index;
        char state;
    };
    // The registered hooks are copied before they are replaced, since the registry holds one set
    // for the whole process and the destructor has to put the earlier one back.
    RecordedHooks() : saved_(StandAloneFlowHooks::Registered()) {
        StandAloneFlowHooks::Hooks hooks;
        // The hooks capture this, so the recorder must stay at its address while they are
        // registered; that is why copying is deleted. showReviveView is left unset, and a death
        // that allows a revive then takes the default choice.
        hooks.requestFinishLevel = [this](TankType t, int index, char state,
                                          StandAloneFlowHooks::FinishLevelDone done) {
            // The request is recorded before it is answered, because done runs the controller's
            // reply handling at once, inside this call, and that may send the next request.
            finishes.push_back({t, index, state});
            // The first value is the coinBonus that showLevelResult records, so an answered win
            // leaves 100 in resultCoins.
            if (answer) done(FinishLevelCallBack{100, 1, 0});
            else unanswered.push_back(std::move(done));
        };
        hooks.showFinishLevelFailed = [this](NetGameController&) { ++finishFailedViews; };
        hooks.showLevelResult = [this](NetGameController&, const FinishLevelCallBack& r) {
            resultCoins.push_back(r.coinBonus);
        };
        hooks.showEndView = [this](NetGameController&) { ++endViews; };
        hooks.showPauseView = [this](NetGameController&) { ++pauseViews; };
        hooks.requestPlayLevel = [this](TankType t, int index) { plays.emplace_back(t, index); };
        StandAloneFlowHooks::Register(hooks);
    }
    ~RecordedHooks() { StandAloneFlowHooks::Register(saved_); }
    RecordedHooks(const RecordedHooks&) = delete;
    RecordedHooks& operator=(const RecordedHooks&) = delete;

    // The revive offer is recorded and left open.
    void KeepReviveViewOpen() {
        // Starts from the registered set and adds one hook, so the recording hooks stay in place.
        StandAloneFlowHooks::Hooks hooks = StandAloneFlowHooks::Registered();
        hooks.showReviveView = [this](NetGameController&) { ++reviveViews; };
        StandAloneFlowHooks::Register(hooks);
    }

    // false: the finish requests are kept unanswered, as over a dead connection
    bool answer = true;
    // The reply callbacks in the order of their requests; a test plays the server by calling one
    // later.
    std::vector<StandAloneFlowHooks::FinishLevelDone> unanswered;
    int finishFailedViews = 0;
    std::vector<Finish> finishes;
    std::vector<int> resultCoins;
    std::vector<std::pair<TankType, int>> plays;
    int endViews = 0;
    int pauseViews = 0;
    int reviveViews = 0;

private:
    StandAloneFlowHooks::Hooks saved_;
};

// The time scale is kept per world, so it has to be read under the scope of the level's world.
float TimeScale(engine::World& world) {
    engine::WorldScope scope(world);
    return engine::Time::timeScale();
}

// Starts the level and plays the start countdown.
void StartLevel(StandAloneLevel& level, const std::string& scene) {
    // A failed ASSERT returns from this helper only, which is also why it has to return void.
    ASSERT_TRUE(level.Start(scene));
    level.Seconds(3.2);
    ASSERT_EQ(level.Controller().State(), GameState::InGame);
}

TEST(StandAloneFlow, TheLastEnemysDeathWinsFourSecondsLaterAndReportsTheCubeTakenBeforeIt) {
    struct Case {
        const char* what;
        bool cubeBefore;
        bool cubeAfter;
        char state;
    };
    // The state is the character sent with the finish request: '2' for a win and '3' for a win
    // with the cube. A cube taken after the last enemy's death no longer counts.
    const Case cases[] = {
        {"no cube", false, false, '2'},
        {"the cube before the last enemy", true, false, '3'},
        {"the cube after the last enemy", false, true, '2'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the level and so destroyed after it: while the level is torn down, its
        // hooks still reach a living recorder.
        RecordedHooks hooks;
        StandAloneLevel level;
        StartLevel(level, "Game_SA_E1_0");
        const auto takeCube = [&] {
            {
                engine::WorldScope scope(level.world);
                level.Find("PlayerTank")->transform().SetPosition({150, 0.05f, 140});
            }
            // Moving the tank does not take the cube by itself; the world has to run a few frames
            // to notice the contact.
            level.Seconds(0.2);
            engine::WorldScope scope(level.world);
            EXPECT_TRUE(CubeBonus::gotCubeBonus());
        };
        if (c.cubeBefore) takeCube();
        level.Kill("Enemy1");
        if (c.cubeAfter) takeCube();
        // takeCube has already used 0.2 s when the cube comes second, so the enemy has been dead
        // for 3.8 s in each case: just short of the 4 s win. The 0.4 s below takes it to 4.2 s.
        level.Seconds(c.cubeAfter ? 3.6 : 3.8);
        EXPECT_EQ(level.State(), StandAloneState::Playing);
        EXPECT_TRUE(hooks.finishes.empty());
        level.Seconds(0.4);
        ASSERT_EQ(level.State(), StandAloneState::GameOverVictory);
        EXPECT_EQ(TimeScale(level.world), 0.0f);
        ASSERT_EQ(hooks.finishes.size(), 1u);
        EXPECT_EQ(hooks.finishes[0].tankType, TankType::E1);
        EXPECT_EQ(hooks.finishes[0].index, 0);
        EXPECT_EQ(hooks.finishes[0].state, c.state);
        EXPECT_EQ(hooks.resultCoins, std::vector<int>{100}) << "the result view is filled from the reply";
        engine::WorldScope scope(level.world);
        // The count still includes the dead enemy: it is the number the level has, not the number
        // left alive.
        EXPECT_EQ(GameOverDetector::enemyTanksCount(), 1);
        EXPECT_EQ(GameOverDetector::Score(), 10);
    }
}

TEST(StandAloneFlow, AWinWhoseReplyNeverComesOffersAWayOutAndIsSentAgainAtTheNextLogin) {
    RecordedHooks hooks;
    hooks.answer = false;
    StandAloneLevel level;
    StartLevel(level, "Game_SA_E1_0");
    level.Kill("Enemy1");
    level.Seconds(4.2);
    ASSERT_EQ(level.State(), StandAloneState::GameOverVictory);
    ASSERT_EQ(hooks.finishes.size(), 1u);
    const PendingLevelResults::Result won{TankType::E1, 0, '2'};
    EXPECT_EQ(PendingLevelResults::All(), std::vector{won}) << "kept before any reply";

    // The win came up to 0.2 s before the end of the last wait.
    level.Seconds(NetGameController::kFinishLevelGiveUp - 0.5);
    // The win came at 4.0 s and 0.2 s had passed since, so this point is 0.3 s before the give-up
    // time. The next 0.7 s ends 0.4 s after it. The wait runs on real time, as the victory has
    // stopped the game's.
    EXPECT_EQ(hooks.finishFailedViews, 0);
    level.Seconds(0.7);
    EXPECT_EQ(hooks.finishFailedViews, 1) << "the way out is offered at the give-up time";
    EXPECT_TRUE(hooks.resultCoins.empty());

    // Retry, unanswered again: a second offer, and still kept.
    level.Controller().RetryFinishLevel();
    // The retry sends its request at once, before any time passes.
    ASSERT_EQ(hooks.finishes.size(), 2u);
    level.Seconds(NetGameController::kFinishLevelGiveUp + 0.2);
    EXPECT_EQ(hooks.finishFailedViews, 2);
    // Still one entry: sending a win again does not store it a second time.
    EXPECT_EQ(PendingLevelResults::All(), std::vector{won});
    // Kept in the saved preferences, as a restart would find them.
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(PendingLevelResults::All(), std::vector{won});

    // The next connection's login sends it again; its reply clears it.
    hooks.unanswered.clear();
    // The old callbacks are dropped first, so only the reply to the new request can clear the kept
    // result.
    hooks.answer = true;
    {
        engine::WorldScope scope(level.world);
        // The login event is raised by hand in the level's world, where the battle code listens
        // for it; no connection is involved.
        TNetworkManager::onLogin().Invoke();
    }
    ASSERT_EQ(hooks.finishes.size(), 3u);
    EXPECT_EQ(hooks.finishes[2].tankType, TankType::E1);
    EXPECT_EQ(hooks.finishes[2].index, 0);
    EXPECT_EQ(hooks.finishes[2].state, '2');
    EXPECT_TRUE(PendingLevelResults::All().empty()) << "acknowledged";
    {
        // A second login has to find the list empty, or an acknowledged win would be sent on each
        // reconnect.
        engine::WorldScope scope(level.world);
        TNetworkManager::onLogin().Invoke();
    }
    EXPECT_EQ(hooks.finishes.size(), 3u) << "nothing left to send";
}

TEST(StandAloneFlow, ResultsKeptByAnEarlierRunAreSentAtTheFirstLoginOneAfterTheOther) {
    RecordedHooks hooks;
    hooks.answer = false;
    StandAloneLevel level;  // a new run: its battle manager is up, no level played yet
    // The order of adding is the order of sending: the E1 result goes out first and E2 waits for
    // its reply.
    PendingLevelResults::Add({TankType::E1, 1, '3'});
    PendingLevelResults::Add({TankType::E2, 0, '2'});
    // The values held in memory are dropped and read back, so the login below works from what was
    // really stored.
    engine::PlayerPrefs::Reload();
    {
        engine::WorldScope scope(level.world);
        TNetworkManager::onLogin().Invoke();
    }
    ASSERT_EQ(hooks.finishes.size(), 1u) << "one in flight at a time";
    EXPECT_EQ(hooks.finishes[0].tankType, TankType::E1);
    EXPECT_EQ(hooks.finishes[0].state, '3');
    // The reply sends the second request within this call, so its callback is already at index 1
    // when the next line runs.
    hooks.unanswered[0](FinishLevelCallBack{});
    ASSERT_EQ(hooks.finishes.size(), 2u) << "the next follows the reply";
    EXPECT_EQ(hooks.finishes[1].tankType, TankType::E2);
    hooks.unanswered[1](FinishLevelCallBack{});
    EXPECT_TRUE(PendingLevelResults::All().empty());
}

TEST(PendingLevelResults, AStoredTextIsReadEntryByEntryAndMalformedEntriesAreLeftOut) {
    testsupport::TempDir data;
    // The path is set before the reload, so the preferences are read from the empty temporary
    // directory and not from those of another test.
    engine::Application::SetPersistentDataPath(data.path().string());
    engine::PlayerPrefs::Reload();
    using Result = PendingLevelResults::Result;
    struct Case {
        const char* what;
        const char* stored;
        std::vector<Result> read;
    };
    // A text that is no list gives no results at all, while a bad entry in a list costs only
    // itself: in the last case five entries are passed over and the sixth is still read. The state
    // has to be a one-character string, so the number 3 is refused where "3" is taken.
    const Case cases[] = {
        {"no JSON", "{[", {}},
        {"not a list", R"({"tank":1})", {}},
        {"good entries",
         R"([{"tank":1,"level":2,"state":"3"},{"tank":2,"level":0,"state":"2"}])",
         {{TankType::E1, 2, '3'}, {TankType::E2, 0, '2'}}},
        {"an unknown tank, a negative level, a locked state, a number as state, a string",
         R"([{"tank":77777,"level":0,"state":"2"},{"tank":1,"level":-1,"state":"2"},)"
         R"({"tank":1,"level":0,"state":"0"},{"tank":1,"level":0,"state":3},"x",)"
         R"({"tank":1,"level":4,"state":"2"}])",
         {{TankType::E1, 4, '2'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same key, so nothing of the case before is left to be read.
        engine::PlayerPrefs::SetString(PendingLevelResults::kKey, c.stored);
        EXPECT_EQ(PendingLevelResults::All(), c.read);
    }
    // The key is deleted while the temporary path is still set; then the path is given back and
    // the reload forgets what was read from it, before the directory goes.
    engine::PlayerPrefs::DeleteKey(PendingLevelResults::kKey);
    engine::Application::SetPersistentDataPath("");
    engine::PlayerPrefs::Reload();
}

TEST(StandAloneFlow, AReplyBeforeTheGiveUpShowsTheResultAndOffersNoWayOut) {
    RecordedHooks hooks;
    hooks.answer = false;
    StandAloneLevel level;
    StartLevel(level, "Game_SA_E1_0");
    level.Kill("Enemy1");
    level.Seconds(4.2);
    ASSERT_EQ(hooks.unanswered.size(), 1u);
    level.Seconds(3);
    // The reply comes about 3.2 s after the win, with the give-up timer still running.
    hooks.unanswered[0](FinishLevelCallBack{100, 1, 0});
    // A whole give-up time more, so a timer that the reply had failed to stop would have fired by
    // now.
    level.Seconds(NetGameController::kFinishLevelGiveUp);
    EXPECT_EQ(hooks.resultCoins, std::vector<int>{100});
    EXPECT_EQ(hooks.finishFailedViews, 0);
    EXPECT_TRUE(PendingLevelResults::All().empty());
}

TEST(StandAloneFlow, WithoutARevivePlayersDeathEndsTheLevelAtOnceAndPauseThenDoesNothing) {
    RecordedHooks hooks;
    StandAloneLevel level;
    StartLevel(level, "Game_SA_E1_0");
    level.Controller().PauseStandAlone();
    EXPECT_EQ(TimeScale(level.world), 0.0f);
    EXPECT_EQ(hooks.pauseViews, 1);
    level.Controller().ResumeStandAlone();
    EXPECT_EQ(TimeScale(level.world), 1.0f);

    // No time is advanced between the death and the checks: where no revive is allowed, the defeat
    // comes within the death event itself.
    level.Kill("PlayerTank");
    EXPECT_EQ(level.State(), StandAloneState::GameOverDefeated);
    EXPECT_EQ(hooks.endViews, 1);
    EXPECT_EQ(TimeScale(level.world), 0.0f);
    // The time scale is 0 already, so the view count is what shows that this pause was ignored.
    level.Controller().PauseStandAlone();
    EXPECT_EQ(hooks.pauseViews, 1) << "no pause after the end";
    EXPECT_TRUE(hooks.finishes.empty());
}

TEST(StandAloneFlow, TheReviveOfferComesAfterRealTimeAndTheNewTankHalfASecondAfterTheChoice) {
    struct Case {
        const char* what;
        bool checkpoint;
        engine::Vector3 expected;  // where the new tank stands (y within 0.6)
    };
    // Both places share x and z, so the height tells the cases apart: with 0.6 allowed, 1 covers
    // 0.4 to 1.6 and 5 covers 4.4 to 5.6, which do not overlap.
    const Case cases[] = {
        {"at the current checkpoint", true, {150, 1, 110}},
        {"without one: 5 above the dead tank, which touches the ground", false, {150, 5, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedHooks hooks;
        hooks.KeepReviveViewOpen();
        StandAloneLevel level;
        StartLevel(level, "Game_SA_E1_1");
        {
            engine::WorldScope scope(level.world);
            ASSERT_NE(ReviveRegion::currentRegion(), nullptr) << "the player starts inside the first checkpoint";
            // The player starts inside a checkpoint, so the case without one has to clear it
            // before the death.
            if (!c.checkpoint) ReviveRegion::ClearCurrentRegion();
        }
        int revived = 0;
        // Declared outside the block, so the subscription outlives the scope it is made under.
        engine::Subscription sub;
        {
            engine::WorldScope scope(level.world);
            sub = NetGameController::onStandAloneRevived().Subscribe([&](NetTankBody&) { ++revived; });
        }
        // By id: the new tank may take the dead one's memory.
        const auto old = level.Find("PlayerTank")->objectId();
        level.Kill("PlayerTank");
        EXPECT_EQ(level.State(), StandAloneState::DelayingTryRevive);
        // 1.1 s is short of the 1.2 s delay and 1.3 s is past it. Game time runs on until the
        // offer appears and stands still from then on.
        level.Seconds(1.1);
        EXPECT_EQ(hooks.reviveViews, 0);
        EXPECT_EQ(TimeScale(level.world), 1.0f);
        level.Seconds(0.2);
        EXPECT_EQ(hooks.reviveViews, 1);
        EXPECT_EQ(TimeScale(level.world), 0.0f);
        level.Seconds(2);  // the offer holds time
        EXPECT_EQ(level.State(), StandAloneState::DelayingTryRevive);

        // The choice is made by calling the controller directly, as the recorded view only counts
        // and answers nothing.
        level.Controller().ReviveStandAlone();
        level.Controller().ReviveStandAlone();  // ignored while the first is under way
        EXPECT_TRUE(level.Controller().reviving);
        // Time runs again from the choice, not from the new tank's arrival; the half second before
        // it is then checked at 0.4 and 0.6 s.
        EXPECT_EQ(TimeScale(level.world), 1.0f);
        level.Seconds(0.4);
        EXPECT_EQ(revived, 0);
        level.Seconds(0.2);
        ASSERT_EQ(revived, 1);
        EXPECT_EQ(level.State(), StandAloneState::Playing);
        EXPECT_FALSE(level.Controller().reviving);
        engine::WorldScope scope(level.world);
        // The revive replaces the local camp object, so the new tank is fetched from there and not
        // by its name.
        auto* tank = dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject());
        ASSERT_NE(tank, nullptr);
        EXPECT_NE(tank->objectId(), old);
        EXPECT_TRUE(tank->controledByPlayer());
        // The new tank has to hang under the setter's entity, like a player tank the setter made
        // itself.
        EXPECT_EQ(tank->entity().parent(), &PlayerTankSetter::instance()->entity());
        EXPECT_NEAR(tank->transform().position().x, c.expected.x, 0.01f);
        EXPECT_NEAR(tank->transform().position().z, c.expected.z, 0.01f);
        EXPECT_NEAR(tank->transform().position().y, c.expected.y, 0.6f);
        EXPECT_FALSE(GameOverDetector::Instance()->playerDead);
        // A dead player tank left behind would make it five.
        EXPECT_EQ(engine::Entity::FindObjectsOfType<NetTankBody>(true).size(), 4u) << "one player tank, three enemies";
    }
}

TEST(StandAloneFlow, TheDefaultReviveChoiceRevivesOnceThenTheNextDeathIsADefeat) {
    const StandAloneFlowHooks::ViewsOff headless;  // nobody answers the views the lobby registers
    StandAloneLevel level;
    StartLevel(level, "Game_SA_E1_1");
    level.Kill("PlayerTank");
    // 2 s covers the 1.2 s before the offer and the half second before the new tank, 1.7 s
    // together.
    level.Seconds(2);
    EXPECT_EQ(level.State(), StandAloneState::Playing);
    {
        engine::WorldScope scope(level.world);
        // Kill finds its target by name, so the new tank is given one that no other entity has.
        BaseCampObject::localCampObject()->entity().SetName("Revived");
    }
    level.Kill("Revived");
    // 1.3 s is past the offer delay, so a second offer would have been taken by the default choice
    // and the level would not be lost.
    level.Seconds(1.3);
    EXPECT_EQ(level.State(), StandAloneState::GameOverDefeated);
}

TEST(StandAloneFlow, APlayerDeadWhenTheLastEnemyHasBeenDeadFourSecondsWinsFourSecondsLater) {
    RecordedHooks hooks;
    StandAloneLevel level;
    StartLevel(level, "Game_SA_E1_0");
    {
        engine::WorldScope scope(level.world);
        // This level allows no revive of its own; without this line the player's death would end
        // it in defeat before the win could be delayed.
        GameOverDetector::Instance()->noRevive = false;
    }
    // Counted from this death: the player dies at 3.5 s and is still dead at the 4 s mark, so the
    // win moves to 8 s. The revive at 5.2 s does not bring it forward: 7.8 s is still Playing and
    // 8.2 s is the victory.
    level.Kill("Enemy1");
    level.Seconds(3.5);
    level.Kill("PlayerTank");  // revived by the default choice, 1.7 s later
    level.Seconds(4.3);
    EXPECT_EQ(level.State(), StandAloneState::Playing);
    level.Seconds(0.4);
    EXPECT_EQ(level.State(), StandAloneState::GameOverVictory);
}

TEST(StandAloneFlow, TheNextLevelIsAskedForWhileTheStageHasOneElseItIsAnError) {
    struct Case {
        const char* scene;
        std::vector<std::pair<TankType, int>> plays;
        bool error;
    };
    const Case cases[] = {
        {"Game_SA_E1_0", {{TankType::E1, 1}}, false},
        {"Game_SA_E1_2", {}, true},  // the last level, the next stage still locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        RecordedHooks hooks;
        StandAloneLevel level;
        ASSERT_TRUE(level.Start(c.scene));
        {
            engine::WorldScope scope(level.world);
            // Each character of a levels text is one level, so E1 has three. After level 0 comes
            // index 1, which exists; after level 2 comes index 3, which does not, and the "0" of
            // E2 keeps the next stage closed.
            PlayerData::JsonValue content = {{"player", R"({"id": 5, "e1_levels": "100", "e2_levels": "0"})"},
                                             {"tank", "{}"},
                                             {"shell", "{}"},
                                             {"friend", "{}"},
                                             {"task", "{}"},
                                             {"task_record", "{}"}};
            ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
        }
        // Opened after the store is filled, so only messages from the step under test are
        // searched.
        testsupport::LogCapture log;
        level.Controller().StartNextStandAloneLevel();
        EXPECT_EQ(hooks.plays, c.plays);
        EXPECT_EQ(log.Contains("请求关卡不存在"), c.error);
    }
}

// The detector alone, in a world without a level: its outcome goes to its handler.
class DetectorAlone : public ::testing::Test {
protected:
    class Target : public BaseLifeObject {};

    void SetUp() override {
        engine::WorldScope scope(world);
        detector = world.CreateEntity("GameOverDetector")->AddComponent<GameOverDetector>();
        detector->SetWinFailedCallBack([this](bool win) { outcomes.push_back(win); });
        player = world.CreateEntity("Player")->AddComponent<Target>();
        // The detector knows the player as the local camp object; without this, the player's death
        // would be that of any other object and playerDead would stay false.
        BaseCampObject::SetLocalCampObject(player);
    }
    Target* Enemy() {
        engine::WorldScope scope(world);
        // An enemy hangs under the detector and is created before Begin, after whose single frame
        // the pool is checked.
        return world.CreateEntity("Enemy", &detector->transform())->AddComponent<Target>();
    }
    void Begin() { world.AdvanceFrames(1, 1.0 / 60.0); }
    void Seconds(double s) { world.AdvanceSeconds(s, 1.0 / 60.0); }
    void Dies(BaseLifeObject& lo) {
        engine::WorldScope scope(world);
        // The dead event is sent directly, so the tests need no health, damage or server.
        lo.SendDeadEvent(DeadType::DamageDead);
    }

    // The world owns the detector and the targets; the plain pointers below are valid only while
    // it lives.
    engine::World world;
    GameOverDetector* detector = nullptr;
    Target* player = nullptr;
    std::vector<bool> outcomes;
};

TEST_F(DetectorAlone, WinsFourSecondsAfterItsLastEnemyAndOnlyForItsOwnEnemies) {
    Target* a = Enemy();
    Target* b = Enemy();
    engine::Entity* elsewhere;
    {
        engine::WorldScope scope(world);
        elsewhere = world.CreateEntity("Elsewhere");
    }
    Begin();
    EXPECT_EQ(detector->enemyTanksPool.size(), 2u);
    {
        engine::WorldScope scope(world);
        EXPECT_EQ(GameOverDetector::enemyTanksCount(), 2);
    }
    // One of two enemies is dead, and then a stranger dies. If the stranger counted, the total
    // would be reached and the 5 s below would bring a win.
    Dies(*a);
    Dies(*elsewhere->AddComponent<Target>());
    Seconds(5);
    EXPECT_TRUE(outcomes.empty());
    Dies(*b);
    // The 4 s run from the death of b, the last enemy, not from that of a: nothing at 3.9 s, the
    // win by 4.1 s.
    Seconds(3.9);
    EXPECT_TRUE(outcomes.empty());
    Seconds(0.2);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(DetectorAlone, APlayerDeadAtTheFourSecondMarkDelaysTheWinByFourMore) {
    Target* a = Enemy();
    Begin();
    Dies(*a);
    Seconds(3);
    Dies(*player);
    EXPECT_TRUE(detector->playerDead);
    // The player dies 3 s after the enemy, so 4.9 s more makes 7.9 s: the 4 s mark has passed
    // without a win and the 8 s mark is not reached. The player stays dead throughout, and the
    // second mark wins all the same.
    Seconds(4.9);
    EXPECT_TRUE(outcomes.empty());
    Seconds(0.2);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
}

TEST_F(DetectorAlone, ALevelWithoutEnemiesNeverEndsByVictory) {
    Begin();
    Dies(*player);
    detector->Revive();
    // 20 s outlasts both the 4 s and the 8 s wait, so a win timer started for an empty pool, by
    // the death or by the revive, would have shown.
    Seconds(20);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(detector->enemyTanksPool.empty());
}

}  // namespace
}  // namespace game
