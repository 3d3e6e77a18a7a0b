// The Armada tank's second skill on a stand-alone server: three shells of
// the selected ammunition at 4/3, 5/3 and 2 s, each straight out of the left
// flank whatever way the hull faces.
#include <gtest/gtest.h>

#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "engine/math/Quaternion.h"
#include "roster/armadatank/ArmadaTank.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

TEST(ArmadaSideGuns, FireThreeSelectedShellsOutOfTheLeftFlankWhateverTheHeading) {
    for (float yaw : {0.0f, 90.0f, 225.0f}) {
        SCOPED_TRACE(yaw);
        RosterBattle battle;
        auto* tank = dynamic_cast<ArmadaTank*>(battle.SpawnTank(TankType::ArmadaTank));
        ASSERT_NE(tank, nullptr);
        tank->transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        const double start = battle.world->time().time;
        tank->ExcuteSecondSkillCommand({});
        battle.Seconds(3.6);
        ASSERT_EQ(battle.requests.size(), 3u);
        const double at[] = {4.0 / 3, 5.0 / 3, 2.0};
        const Vector3 left = -tank->transform().right();
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto& r = battle.requests[i];
            EXPECT_EQ(r.type, tank->turret->ShellType());
            EXPECT_NEAR(r.time - start, at[i], testing::kStep + 1e-6);
            const Vector3 v = r.Command<ShellCommand>().velocityOrTargetPos;
            EXPECT_NEAR((v - left * 12).magnitude(), 0, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace game
