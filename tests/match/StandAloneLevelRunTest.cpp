// Whole shipped levels played headless by the level run: each ends in
// victory or defeat, and one seed gives the same result and lines twice.
#include <gtest/gtest.h>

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

Outcome Play(const std::string& level, uint32_t seed) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    StandAloneLevelRun run(world, {level, seed, true});
    Outcome out;
    if (!run.Start()) {
        ADD_FAILURE() << run.error();
        return out;
    }
    for (int frame = 0; frame < 60 * 600 && !run.Ended(); ++frame) run.Tick(1.0 / 60.0);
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
