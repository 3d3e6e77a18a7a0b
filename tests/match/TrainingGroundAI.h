#pragma once
// The training ground on the shipped resources, past its countdown, with
// the AI of its two targets switched off: a test puts the AI it wants on
// one of them and moves the player's tank (which stands, nobody drives it)
// into or out of that target's view. Steps are single physics steps.
#include <gtest/gtest.h>

#include "StandAloneLevelFixture.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "match/ai/BTTankController.h"

namespace game {

class TrainingGroundAI : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level.Start("Game_SA_Training"));
        level.Seconds(3.2);  // the countdown
        engine::WorldScope scope(level.world);
        player = dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(level.world));
        ASSERT_NE(player, nullptr);
        for (const char* name : {"Target1", "Target2"}) {
            BaseLifeObject* target = level.Find(name);
            ASSERT_NE(target, nullptr);
            if (auto* bt = target->GetComponent<BTTankController>()) bt->SetEnabled(false);
        }
        tank = dynamic_cast<NetTankBody*>(level.Find("Target1"));
        ASSERT_NE(tank, nullptr);
        PlayerAway();
    }
    double Step() const { return level.world.time().fixedDeltaTime; }
    // n physics steps.
    void Steps(int n) { level.world.AdvanceFrames(n, Step()); }
    void StepsFor(double seconds) { Steps(static_cast<int>(seconds / Step() + 0.5)); }
    // The player's tank 8 ahead of the turret, then physics steps until the
    // turret sees it: the next step is the first in which it is in view.
    void PlayerInView(BaseTurret& turret) {
        PlaceAhead(turret);
        for (int i = 0; i < 5 && !Seen(turret); ++i) Steps(1);
        ASSERT_TRUE(Seen(turret));
    }
    bool Seen(BaseTurret& turret) {
        engine::WorldScope scope(level.world);
        return turret.IfTargetInViewField(player);
    }
    void PlaceAhead(BaseTurret& turret) {
        engine::WorldScope scope(level.world);
        engine::Vector3 at = turret.transform().position() + turret.transform().forward() * 8;
        at.y = 0.05f;
        player->transform().SetPosition(at);
        engine::Physics::SyncTransforms();  // seen by the sight rays of the next step
    }
    // Far beyond the view field, behind the AI tank.
    void PlayerAway() {
        engine::WorldScope scope(level.world);
        player->transform().SetPosition(tank->transform().position() + engine::Vector3{0, 0, 60});
        engine::Physics::SyncTransforms();
    }

    StandAloneLevel level;
    NetTankBody* player = nullptr;
    NetTankBody* tank = nullptr;
};

}  // namespace game
