// A host of a matched battle admits from what the account server vouched
// for, over loopback ENet: the vouched account proves itself with the
// password it already has and is seated with its own tank, shell and
// nickname whatever it claims; an account not vouched for, or a wrong
// password, is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "combat/bodies/BaseTankBody.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/app/Hash.h"
#include "match/LoopbackBattleFixture.h"
#include "match/game/BaseGamePlayMode.h"
#include "wire/battle/MatchedBattle.h"

namespace game {
namespace {

using testbattle::kFrame;
using testbattle::Peer;

constexpr int32_t kMatched = 10001;
constexpr const char* kMatchedPw = "issued-password-1";

class VouchedAdmission : public testbattle::LoopbackBattle {
protected:
    VouchedAdmission()
        : LoopbackBattle({{kMatched, "Claimed name", kMatchedPw}, {10002, "Stranger", "stranger-password"}}) {}

    void SetUp() override {
        testbattle::LoopbackBattle::SetUp();
        VouchedPlayer v;
        v.id = kMatched;
        v.nickname = "Vouched name";
        v.tank = static_cast<int32_t>(TankType::E3);
        v.shell = 999999;  // no shell of E3's weapon: the weapon's first is loaded
        v.credentials.push_back({"5a1t", engine::Hash::Sha256Hex(std::string("5a1t") + kMatchedPw)});
        engine::WorldScope scope(host.world);
        LocalHostAdmission::InstallVouched({v});
    }

    std::optional<JoinRefusal> Refused(Peer& joiner) {
        std::optional<JoinRefusal> reason;
        bool lost = false;
        const engine::Subscription refused = [&] {
            engine::WorldScope scope(joiner.world);
            return TankNetWorkManager::onJoinRefused().Subscribe([&](JoinRefusal r) { reason = r; });
        }();
        const engine::Subscription quit = [&] {
            engine::WorldScope scope(joiner.world);
            return TankNetWorkManager::onClientDisconnect().Subscribe([&] { lost = true; });
        }();
        Join(joiner);
        for (int i = 0; i < 3000 && !lost; ++i) {
            host.world.Tick(kFrame);
            joiner.world.Tick(kFrame);
        }
        engine::WorldScope scope(joiner.world);
        joiner.manager->StopClient();
        return reason;
    }
};

TEST_F(VouchedAdmission, OnlyTheVouchedAccountIsSeatedAndWithItsOwnTank) {
    Peer& matched = *remotes[0];
    Peer& stranger = *remotes[1];
    EXPECT_EQ(Refused(stranger), JoinRefusal::WrongPassword) << "an account not matched into the battle";
    Peer guesser(kMatched, "Guesser", "guessed-password");
    EXPECT_EQ(Refused(guesser), JoinRefusal::WrongPassword);
    EXPECT_EQ(HostTankOfAccount(kMatched), nullptr);

    {
        engine::WorldScope scope(matched.world);
        if (auto* e3 = ResLoader::Load<engine::EntityTemplate>("0Tanks/E3")) matched.client().RegisterPrefab(*e3);
    }
    Join(matched);
    ASSERT_TRUE(Pump([&] { return HostTankOfAccount(kMatched) != nullptr; }));
    engine::WorldScope scope(host.world);
    NetTankBody* tank = HostTankOfAccount(kMatched);
    EXPECT_EQ(tank->tankType(), TankType::E3) << "the client claimed E1";
    const auto shells = NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(TankType::E3));
    ASSERT_FALSE(shells.empty());
    EXPECT_EQ(static_cast<int32_t>(tank->SelectedShellType()), shells.front());
    EXPECT_EQ(tank->nickName(), "Vouched name");
    EXPECT_EQ(tank->vouchedShellLevel, 0) << "the vouched shell was replaced: its level does not carry over";
}

// The room's map reaches the host only as a number: it plays that online map
// when the build has one, and its own otherwise.
TEST(VouchedScene, IsTheRoomsMapWhenTheBuildHasItAndTheHostsOwnOtherwise) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    struct Case {
        int32_t map;
        const char* scene;
    } cases[] = {{0, "Game_OL_3"}, {4, "Game_OL_4"}, {5, "Game_OL_5"}, {17, "Game_OL_3"}, {64, "Game_OL_3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(LocalHostAdmission::VouchedScene({c.map, true}, "Game_OL_3"), c.scene);
    }
}

// A matched host started on the room's map seats the vouched player in
// that map's mode.
class VouchedMapAdmission : public testbattle::LoopbackBattle {
protected:
    VouchedMapAdmission() : LoopbackBattle({{kMatched, "Claimed name", kMatchedPw}}, "Game_OL_5") {}
};

TEST_F(VouchedMapAdmission, TheVouchedPlayerIsSeatedInTheMapsMode) {
    {
        engine::WorldScope scope(host.world);
        ASSERT_EQ(LocalHostAdmission::VouchedScene({5, false}, "Game_OL_3"), host.Scene());
        VouchedPlayer v;
        v.id = kMatched;
        v.tank = static_cast<int32_t>(TankType::E1);
        v.shell = NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(TankType::E1)).front();
        v.shellLevel = 4;
        v.credentials.push_back({"5a1t", engine::Hash::Sha256Hex(std::string("5a1t") + kMatchedPw)});
        LocalHostAdmission::InstallVouched({v});
    }
    Join(*remotes[0]);
    ASSERT_TRUE(Pump([&] { return HostTankOfAccount(kMatched) != nullptr; }));
    engine::WorldScope scope(host.world);
    EXPECT_EQ(HostTankOfAccount(kMatched)->vouchedShellLevel, 4) << "the vouched shell at its vouched level";
    NetGameController* controller = NetGameController::instance();
    ASSERT_TRUE(controller && controller->WantGamePlayMode());
    EXPECT_EQ(controller->WantGamePlayMode()->ModeType(), GamePlayModeType::Occupied);
}

}  // namespace
}  // namespace game
