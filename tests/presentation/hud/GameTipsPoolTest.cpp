// Tips and the kill feed of an online battle: cells are reused once free
// and cloned only when all are busy, each destroyed object is listed once
// with its killer, new kill-feed lines stack downwards, and the feed stays
// quiet in expert mode and outside online battles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudScene.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/net/FinalDamageInfo.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/hud/GameTipsCell.h"
#include "match/map/MapObjectHooks.h"
#include "presentation/hud/GameTipsPool.h"

namespace game {
namespace {

using hudtest::HudScene;

// Adds nothing of its own; it gives the tests a plain life object that can be named, put in a team
// and hit.
class FeedObject : public BaseLifeObject {};

class GameTipsPoolTest : public ::testing::Test, protected hudtest::OnlineWorld {
protected:
    GameTipsPool* Open() {
        pool = HudScene::Place<GameTipsPool>("3UI/GameTipsPool");
        // Starts the pool without letting time pass, so no tip or line has begun to run out.
        world.Tick(0);
        return pool;
    }
    // The team is set before the object can be hit, because the feed takes the colour of a line
    // from the team of its victim.
    static FeedObject* Object(const std::string& name, int team) {
        auto* lo = hudtest::MakeLifeObject<FeedObject>(name);
        lo->SetTeamID(team);
        return lo;
    }
    // Reports a hit directly to the victim. The amounts are the same for each hit, so the fatal
    // flag alone decides whether the feed lists it. The attacker may be null.
    static void Kill(BaseLifeObject& victim, BaseLifeObject* attacker, bool fatal = true) {
        FinalDamageInfo info;
        info.damage = 100;
        info.pDamage = 100;
        info.isFatalDamage = fatal;
        victim.DoOnGotDamage(info, attacker);
    }
    // Collects the shown cells in pool order and skips empty slots. The pool still owns the cells,
    // and the list is a snapshot that has to be taken again after each change.
    std::vector<GameTips_DestroyInfoCell*> BusyFeed() {
        std::vector<GameTips_DestroyInfoCell*> busy;
        for (const auto& c : pool->destroyInfoCellPool)
            if (c && c->entity().activeSelf()) busy.push_back(c.get());
        return busy;
    }

    GameTipsPool* pool = nullptr;
};

TEST_F(GameTipsPoolTest, ATipTakesAFreeCellAndClonesOneOnlyWhenAllAreBusy) {
    ASSERT_NE(Open(), nullptr);
    GameTipsPool::ShowGameTip("加速", true);
    GameTipsPool::ShowGameTip("减速", false);
    // No frame passes between the two tips, so the first still holds its cell and the second needs
    // another.
    ASSERT_EQ(pool->pool.size(), 2u) << "the second tip came while the first was showing";
    EXPECT_EQ(pool->pool[0]->text->text(), "加速");
    EXPECT_EQ(pool->pool[1]->text->text(), "减速");
    EXPECT_TRUE(pool->pool[1]->entity().activeSelf());
    world.AdvanceSeconds(2.0, 0.02);
    EXPECT_FALSE(pool->pool[0]->entity().activeSelf()) << "a tip frees its cell when it has played";
    GameTipsPool::ShowGameTip("无敌", true);
    // The third tip goes into the first cell, free again after 2 s, so the pool stays at two.
    EXPECT_EQ(pool->pool.size(), 2u);
    EXPECT_EQ(pool->pool[0]->text->text(), "无敌");
}

TEST_F(GameTipsPoolTest, AMapObjectsTipShowsInThePoolOfItsWorld) {
    ASSERT_NE(Open(), nullptr);
    const auto& show = MapObjectHooks::Registry().showGameTip;
    ASSERT_TRUE(show) << "the battle view fills the map objects' hook";
    // A second world exists without being made current, and the hook is told which world to use.
    engine::World other;
    show(world, "穿甲弹", true);
    ASSERT_FALSE(pool->pool.empty());
    EXPECT_EQ(pool->pool[0]->text->text(), "穿甲弹");
    EXPECT_TRUE(pool->pool[0]->entity().activeSelf());
}

TEST_F(GameTipsPoolTest, EachVictimIsListedOnceAndNewLinesStackDownwards) {
    ASSERT_NE(Open(), nullptr);
    FeedObject* killer = Object("Ace", 1);
    FeedObject* first = Object("Bob", 2);
    FeedObject* second = Object("Cid", 1);
    Kill(*first, killer);
    // The victim is remembered at the first fatal hit, so this one adds no line. The hit on Cid
    // after it is not fatal, so it adds none and does not mark Cid as listed either.
    Kill(*first, killer);  // a second fatal hit in the same frame
    Kill(*second, killer, false);
    ASSERT_EQ(BusyFeed().size(), 1u);
    Kill(*second, killer);
    const auto busy = BusyFeed();
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_EQ(busy[0]->GetComponent<engine::RectTransform>()->anchoredPosition().y, -178);
    // The second line sits 86 below the first, and the first keeps its place.
    EXPECT_EQ(busy[1]->GetComponent<engine::RectTransform>()->anchoredPosition().y, -264);
    EXPECT_EQ(busy[0]->attackerNameTxt->text(), "Ace");
    EXPECT_EQ(busy[0]->deadNameTxt->text(), "Bob");
    // The killer is in team 1 in both lines, so cyan here and red below show that the colour
    // follows the victim.
    EXPECT_EQ(busy[0]->teamColorImg->color(), engine::Color::cyan) << "team 2";
    EXPECT_EQ(busy[1]->deadNameTxt->text(), "Cid");
    EXPECT_EQ(busy[1]->teamColorImg->color(), engine::Color::red);
    EXPECT_EQ(pool->fatalDamageCalledTank.size(), 2u);

    // After 4 s both lines have ended and their cells are free, so the silence after the next hit
    // comes from the list of victims and not from a lack of cells.
    world.AdvanceSeconds(4.0, 0.02);
    EXPECT_TRUE(BusyFeed().empty());
    Kill(*first, killer);
    EXPECT_TRUE(BusyFeed().empty()) << "a victim is reported once for the scene";
}

TEST_F(GameTipsPoolTest, ATankDestroyedByItsOwnShotShowsOnlyTheVictim) {
    ASSERT_NE(Open(), nullptr);
    FeedObject* self = Object("Dan", 1);
    // Victim and attacker are the same object, so the attacker's name and picture are hidden and
    // the name does not appear twice.
    Kill(*self, self);
    const auto busy = BusyFeed();
    ASSERT_EQ(busy.size(), 1u);
    EXPECT_FALSE(busy[0]->attackerNameTxt->entity().activeSelf());
    EXPECT_FALSE(busy[0]->attackerImg->entity().activeSelf());
    EXPECT_TRUE(busy[0]->deadNameTxt->entity().activeSelf());
    EXPECT_EQ(busy[0]->deadNameTxt->text(), "Dan");
}

TEST_F(GameTipsPoolTest, ExpertModeSilencesTheFeed) {
    LocalDBCtrl::SetExpertModeLevel(2);
    ASSERT_NE(Open(), nullptr);
    FeedObject* victim = Object("Eve", 2);
    Kill(*victim, nullptr);
    EXPECT_TRUE(BusyFeed().empty());
    // The level changes while the pool is already open and takes effect on the next kill. A new
    // victim is used, so the result does not depend on whether Eve was marked as listed.
    LocalDBCtrl::SetExpertModeLevel(1);
    Kill(*Object("Fay", 2), nullptr);
    EXPECT_EQ(BusyFeed().size(), 1u) << "the simple level still shows it";
    // The stored level goes back to 0, so the feed is not silenced for later tests.
    LocalDBCtrl::SetExpertModeLevel(0);
}

TEST(GameTipsPoolOffline, AStandAloneLevelHasNoKillFeedAndNoPoolShowsNothing) {
    engine::World world;
    engine::WorldScope scope(world);
    // The call has to return quietly when the world holds no pool.
    GameTipsPool::ShowGameTip("no pool yet", true);  // nothing to show it on
    HudScene scene("Game_SA_E1_0");
    auto* pool = HudScene::Place<GameTipsPool>("3UI/GameTipsPool");
    ASSERT_NE(pool, nullptr);
    world.Tick(0);
    auto* victim = hudtest::MakeLifeObject<FeedObject>("Gus");
    FinalDamageInfo info;
    // The hit is fatal, so in an online battle it would be listed; here the kind of scene keeps
    // the feed silent.
    info.isFatalDamage = true;
    victim->DoOnGotDamage(info, nullptr);
    for (const auto& c : pool->destroyInfoCellPool) EXPECT_FALSE(c->entity().activeSelf());
}

}  // namespace
}  // namespace game
