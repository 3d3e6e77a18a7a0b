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
#include "engine/resources/Resources.h"
#include "match/game/StandAloneLevelRun.h"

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
// revive is used the next death of the player's tank is a defeat.
TEST(StandAloneLevelRun, TheTrainingGroundEndsInDefeatOnceTheFreeReviveIsUsed) {
    const Outcome first = Play("Game_SA_Training", 1);
    ASSERT_TRUE(first.ended);
    EXPECT_FALSE(first.won);
    int offers = 0, revives = 0;
    for (const std::string& line : first.lines) {
        offers += line.find("a revive is offered") != std::string::npos;
        revives += line.find("the player's tank revives") != std::string::npos;
    }
    EXPECT_EQ(offers, 2);
    EXPECT_EQ(revives, 1);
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

}  // namespace
}  // namespace game
