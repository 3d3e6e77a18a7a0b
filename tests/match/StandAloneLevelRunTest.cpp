// Whole shipped levels played headless by the level run: each ends in
// victory or defeat, and one seed gives the same result and lines twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/Damage.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "data/store/PlayerData.h"
#include "engine/resources/Resources.h"
#include "match/game/StandAloneFlowHooks.h"
#include "match/game/StandAloneLevelRun.h"
#include "match/map/CubeBonus.h"

namespace game {
namespace {

struct Outcome {
    bool ended = false;
    bool won = false;
    std::vector<std::string> lines;
};

// Plays the level to its end or ten minutes of game time; atBattleStart runs
// once, in the first frame of the battle.
Outcome Play(const std::string& level, uint32_t seed, const std::function<void()>& atBattleStart = {}) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    StandAloneLevelRun run(world, {level, seed, true});
    Outcome out;
    if (!run.Start()) {
        ADD_FAILURE() << run.error();
        return out;
    }
    bool began = false;
    for (int frame = 0; run.GameTime() < 600 && !run.Ended(); ++frame) {
        if (frame > 60 * 700) break;  // the countdown never ended: reported below
        run.Tick(1.0 / 60.0);
        if (!began && run.GameTime() > 0) {
            began = true;
            if (atBattleStart) atBattleStart();
        }
    }
    out.ended = run.Ended();
    out.won = run.Won();
    out.lines = run.AllLines();
    return out;
}

TEST(StandAloneLevelRun, EveryShippedLevelPlaysToItsEndTheSameWayForTheSameSeed) {
    for (const char* level : {"Game_SA_E1_0", "Game_SA_E1_1", "Game_SA_E1_2"}) {
        SCOPED_TRACE(level);
        const Outcome first = Play(level, 7);
        ASSERT_TRUE(first.ended);
        const Outcome second = Play(level, 7);
        EXPECT_EQ(second.won, first.won);
        EXPECT_EQ(second.lines, first.lines);
    }
}

// Two AI enemies against the AI-driven player tank: the second level with
// its third enemy destroyed as the battle begins.
TEST(StandAloneLevelRun, TwoAIEnemiesAgainstTheAIDrivenPlayerEndWithinTenMinutesTheSameWayForASeed) {
    const auto dropThirdEnemy = [] {
        for (NetTankBody* tank : engine::Entity::FindObjectsOfType<NetTankBody>(true))
            if (tank->entity().name() == "Enemy3") tank->ImplementFatalDamage();
    };
    const Outcome first = Play("Game_SA_E1_1", 3, dropThirdEnemy);
    ASSERT_TRUE(first.ended) << "within ten minutes of game time";
    ASSERT_FALSE(first.lines.empty());
    int enemiesDown = 0;
    for (const std::string& line : first.lines)
        enemiesDown += line.find("Enemy") != std::string::npos && line.find("is destroyed") != std::string::npos;
    EXPECT_GE(enemiesDown, 1) << "the third enemy at least";
    const Outcome second = Play("Game_SA_E1_1", 3, dropThirdEnemy);
    EXPECT_EQ(second.won, first.won);
    EXPECT_EQ(second.lines, first.lines);
}

// The training ground's enemies come back without end, so it cannot be won;
// its detector has no enemies and offers the revive, and once the free
// revive is used the next death of the player's tank is a defeat. Its lines
// say so: what the training is at the start, the targets counted rather than
// "enemy tanks left", the free revive once and then none left, and why it ended.
TEST(StandAloneLevelRun, TheTrainingGroundEndsInDefeatOnceTheFreeReviveIsUsed) {
    const Outcome first = Play("Game_SA_Training", 1);
    ASSERT_TRUE(first.ended);
    EXPECT_FALSE(first.won);
    int freeRevives = 0, noneLeft = 0, revives = 0;
    for (const std::string& line : first.lines) {
        EXPECT_EQ(line.find("a revive is offered"), std::string::npos) << line;
        EXPECT_EQ(line.find("enemy tank"), std::string::npos) << line;
        freeRevives += line.find("the free revive brings the tank back (0 revives left after it)") != std::string::npos;
        noneLeft += line.find("no revive is left") != std::string::npos;
        revives += line.find("the player's tank revives") != std::string::npos;
    }
    EXPECT_EQ(freeRevives, 1);
    EXPECT_EQ(noneLeft, 1);
    EXPECT_EQ(revives, 1);
    ASSERT_GE(first.lines.size(), 2u);
    EXPECT_NE(first.lines[1].find("the training begins: its targets come back after each kill"), std::string::npos)
        << first.lines[1];
    EXPECT_NE(first.lines.back().find("the training ends: the player's tank "), std::string::npos)
        << first.lines.back();
    EXPECT_NE(first.lines.back().find(" with no revive left; "), std::string::npos) << first.lines.back();
    const Outcome second = Play("Game_SA_Training", 1);
    EXPECT_TRUE(second.ended);
    EXPECT_EQ(second.lines, first.lines);
}

// A hit from no one (a shell whose shooter is gone) is the last hit too: the
// kill that follows is nobody's, not the earlier shooter's.
TEST(StandAloneLevelRun, AKillIsCreditedOnlyWhenTheLastHitHadAShooter) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    StandAloneLevelRun run(world, {"Game_SA_E1_0", 1, false});
    ASSERT_TRUE(run.Start()) << run.error();
    for (int frame = 0; frame < 60 * 10 && run.GameTime() < 1; ++frame) run.Tick(1.0 / 60.0);
    ASSERT_GE(run.GameTime(), 1);
    NetTankBody* enemy = nullptr;
    for (NetTankBody* tank : engine::Entity::FindObjectsOfType<NetTankBody>())
        if (tank->entity().name() == "Enemy1") enemy = tank;
    BaseCampObject* player = BaseCampObject::localCampObject(world);
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(player, nullptr);
    enemy->SerSetInvincible(false);
    Damage hit;
    hit.isRealDamage = true;
    hit.damage = 10;
    enemy->ImplementDamage(hit, &player->entity());
    hit.damage = 1000000;
    enemy->ImplementDamage(hit, nullptr);
    run.Tick(1.0 / 60.0);
    bool named = false;
    for (const std::string& line : run.AllLines()) {
        if (line.find("Enemy1 (E1) is destroyed") == std::string::npos) continue;
        named = true;
        EXPECT_EQ(line.find(" by "), std::string::npos) << line;
    }
    EXPECT_TRUE(named);
}

// A level (the tutorial unless named) with the player's tank left alone.
class LevelBattle {
public:
    explicit LevelBattle(const char* level = "Game_SA_E1_0") : scope_(world), run(world, {level, 1, false}) {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        started = run.Start();
    }
    // Plays frames until the battle has run `seconds` more of game time or the level ended.
    void Play(double seconds) {
        const double until = run.GameTime() + seconds;
        for (int frame = 0; frame < 60 * 60 && !run.Ended() && (run.GameTime() < until || run.GameTime() == 0); ++frame)
            run.Tick(1.0 / 60.0);
    }
    NetTankBody* Enemy() {
        for (NetTankBody* tank : engine::Entity::FindObjectsOfType<NetTankBody>())
            if (tank->entity().name() == "Enemy1") return tank;
        return nullptr;
    }
    NetTankBody* Player() { return dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(world)); }
    static void Kill(BaseLifeObject& victim, engine::Entity* source) {
        victim.SerSetInvincible(false);
        Damage hit;
        hit.isRealDamage = true;
        hit.damage = 1000000;
        victim.ImplementDamage(hit, source);
    }
    std::string LineWith(const std::string& text) const {
        for (const std::string& line : run.AllLines())
            if (line.find(text) != std::string::npos) return line;
        return {};
    }

    engine::World world;

private:
    engine::WorldScope scope_;
    // Nobody answers the views the lobby registers: the level plays headless.
    StandAloneFlowHooks::ViewsOff viewsOff_;

public:
    StandAloneLevelRun run;
    bool started = false;
};

// What made a death, named in its line: the tank behind the fatal hit, a
// blast of scenery, a fall out of the map.
TEST(StandAloneLevelRun, EachDeathLineNamesWhatMadeIt) {
    struct Case {
        const char* name;
        void (*kill)(LevelBattle&, NetTankBody& enemy);
        const char* line;
    };
    const Case cases[] = {
        {"a shell of the player's tank",
         [](LevelBattle& b, NetTankBody& enemy) { LevelBattle::Kill(enemy, &b.Player()->entity()); },
         "] Enemy1 (E1) is destroyed by the player's tank; 0 enemy tanks left"},
        {"a blast of a thing that is no tank",
         [](LevelBattle& b, NetTankBody& enemy) { LevelBattle::Kill(enemy, b.world.CreateEntity("Barrel")); },
         "] Enemy1 (E1) is destroyed in a blast of Barrel; 0 enemy tanks left"},
        {"a fall below the map",
         [](LevelBattle& b, NetTankBody& enemy) {
             enemy.transform().SetPosition(enemy.transform().position() + engine::Vector3{0, -200, 0});
             b.Play(0.5);
         },
         "] Enemy1 (E1) falls out of the map; 0 enemy tanks left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelBattle battle;
        ASSERT_TRUE(battle.started) << battle.run.error();
        battle.Play(1);
        NetTankBody* enemy = battle.Enemy();
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(battle.Player(), nullptr);
        c.kill(battle, *enemy);
        battle.Play(0.1);
        EXPECT_NE(battle.LineWith("Enemy1"), "") << "no line of the death";
        EXPECT_NE(battle.LineWith(c.line), "") << battle.LineWith("Enemy1");
    }
}

// The free revive is named once and then said to be gone, and the defeat
// says why it came (the tutorial grants no revive; the third level does).
TEST(StandAloneLevelRun, ADefeatSaysWhyAndNoReviveIsOfferedAfterTheLast) {
    LevelBattle battle("Game_SA_E1_2");
    ASSERT_TRUE(battle.started) << battle.run.error();
    battle.Play(1);
    for (int death = 0; death < 2; ++death) {
        NetTankBody* player = battle.Player();
        NetTankBody* enemy = battle.Enemy();
        ASSERT_NE(player, nullptr) << "death " << death;
        ASSERT_NE(enemy, nullptr);
        LevelBattle::Kill(*player, &enemy->entity());
        battle.Play(3);
    }
    ASSERT_TRUE(battle.run.Ended());
    std::vector<std::string> events;
    for (const std::string& line : battle.run.AllLines()) events.push_back(line.substr(line.find("] ") + 2));
    const std::vector<std::string> expected = {
        "the player's tank is destroyed by Enemy1 (E1)",
        "the free revive brings the tank back (0 revives left after it)",
        "the player's tank is destroyed by Enemy1 (E1)",
        "no revive is left",
        "defeat: the player's tank is destroyed by Enemy1 (E1) with no revive left; 0 of 3 enemy tanks destroyed",
    };
    std::vector<std::string> got;
    for (const std::string& e : events)
        if (e.find("revives at") == std::string::npos && e.find("starts") == std::string::npos &&
            e.find("the battle begins") == std::string::npos)
            got.push_back(e);
    EXPECT_EQ(got, expected);
}

// A victory line says what the win added to the player's record of the stage,
// from what the record held before.
TEST(StandAloneLevelRun, AVictorySaysWhatItEarned) {
    struct Case {
        const char* levelsBefore;
        bool takeCube;
        const char* earned;
    };
    const Case cases[] = {
        {"100", false, "bonus cube not taken; earned: the level passed, Game_SA_E1_1 opened"},
        {"100", true, "bonus cube taken; earned: the level passed with its bonus cube, Game_SA_E1_1 opened"},
        {"210", true, "bonus cube taken; earned: the level's bonus cube"},
        {"210", false, "bonus cube not taken; earned: nothing new (passed before)"},
        {"320", false, "bonus cube not taken; earned: nothing new (passed before, cube and all)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.levelsBefore) + (c.takeCube ? " taking the cube" : ""));
        LevelBattle battle;
        ASSERT_TRUE(battle.started) << battle.run.error();
        PlayerData::JsonValue content = {
            {"player", std::string(R"({"id": 5, "e1_levels": ")") + c.levelsBefore + R"(", "e2_levels": "0"})"},
            {"tank", "{}"},
            {"shell", "{}"},
            {"friend", "{}"},
            {"task", "{}"},
            {"task_record", "{}"}};
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
        battle.Play(1);
        NetTankBody* player = battle.Player();
        NetTankBody* enemy = battle.Enemy();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(enemy, nullptr);
        if (c.takeCube) {
            const std::vector<CubeBonus*> cubes = engine::Entity::FindObjectsOfType<CubeBonus>();
            ASSERT_EQ(cubes.size(), 1u);
            cubes[0]->OnTankEnter(*player);
        }
        LevelBattle::Kill(*enemy, &player->entity());
        battle.Play(6);
        ASSERT_TRUE(battle.run.Won());
        EXPECT_NE(battle.LineWith(std::string("] victory: 1 enemy tank destroyed, score 10, ") + c.earned), "")
            << battle.LineWith("victory");
    }
}

}  // namespace
}  // namespace game
