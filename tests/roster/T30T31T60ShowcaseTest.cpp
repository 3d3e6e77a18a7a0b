// The garage showcase of the T30, T31 and T60: a press plays the skill's
// animations without a command, a second press while it plays does
// nothing, the mark clears after the tank's own time, and a reset rewinds
// the animations.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "RosterTestSupport.h"
#include "roster/t30/T30Tank.h"
#include "roster/t30/T30Turret.h"
#include "roster/t31/T31Tank.h"
#include "roster/t60/T60Tank.h"
#include "roster/t60/T60Turret.h"

namespace game {
namespace {

using testing::RosterBattle;

TEST(SkillTankShowcase, APressPlaysTheSkillsAnimationsOnceAndAResetRewindsThem) {
    struct Case {
        TankType type;
        double showSeconds;
        // The animation the show plays.
        std::function<AnimationCtrl*(NetTankBody&)> animation;
    };
    const Case cases[] = {
        {TankType::T30, 5, [](NetTankBody& t) { return &dynamic_cast<T30Turret&>(*t.turret).radarAni; }},
        {TankType::T31, 5, [](NetTankBody& t) { return &dynamic_cast<T31Tank&>(t).shieldGeneratorAni; }},
        {TankType::T60, 6, [](NetTankBody& t) { return &dynamic_cast<T60Turret&>(*t.turret).missileAniCtrl; }},
    };
    RosterBattle battle;
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        auto* tank = dynamic_cast<SingleSkillTankBody*>(battle.SpawnTank(c.type, {x += 10, 0, 0}));
        ASSERT_NE(tank, nullptr);
        AnimationCtrl* ani = c.animation(*tank);
        ASSERT_TRUE(ani->ani);

        tank->ShowTransformFX();
        EXPECT_TRUE(tank->showingTransform);
        EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd) << "no command";
        battle.Seconds(0.3);
        EXPECT_TRUE(ani->isForward);
        EXPECT_TRUE(ani->IsPlaying());
        tank->ShowTransformFX();  // again while it shows: nothing new
        battle.Seconds(c.showSeconds - 0.4);
        EXPECT_TRUE(tank->showingTransform);
        battle.Seconds(0.2);
        EXPECT_FALSE(tank->showingTransform);
        EXPECT_FALSE(ani->isForward) << "played back";

        tank->ShowTransformFX();
        battle.Seconds(ani->Length() + 0.1);
        tank->ResetAnimation();
        EXPECT_FALSE(tank->showingTransform);
        EXPECT_NEAR(ani->AniTime(), 0, 1e-4f) << "rewound";
        battle.Seconds(c.showSeconds + 1);
        EXPECT_FALSE(tank->showingTransform);
    }
}

}  // namespace
}  // namespace game
