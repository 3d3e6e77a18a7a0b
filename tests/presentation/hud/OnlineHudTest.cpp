// The HUD of a remote client in an online battle over loopback: the host's
// start of a mode reaches the client's clock and pop-up through the match's
// client calls, and the ping text turns from its first 10 ms to the
// connection's round-trip estimate once two seconds have passed, while the
// host, which is no pure client, keeps its first text.
#include <gtest/gtest.h>

#include <string>

#include "HudScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "match/LoopbackBattleFixture.h"
#include "presentation/hud/GameInfoText.h"
#include "presentation/hud/PingText.h"

namespace game {
namespace {

using hudtest::HudScene;
using testbattle::Peer;

class OnlineHud : public testbattle::LoopbackBattle {
protected:
    OnlineHud() : LoopbackBattle({{2, "Guest", "guest-secret-3"}}) {}

    template <typename T>
    T* PlaceIn(Peer& peer, const std::string& path) {
        engine::WorldScope scope(peer.world);
        return HudScene::Place<T>(path);
    }

    Peer& client = *remotes[0];
};

TEST_F(OnlineHud, TheClientsHudShowsTheStartAndItsPingFollowsTheRoundTrip) {
    Join(client);
    ASSERT_TRUE(Pump([&] { return client.Scene() == "Game_OL_1" && HostPlayers().size() == 2; }));
    auto* hud = PlaceIn<GameInfoText>(client, "3UI/GameInfoText");
    auto* ping = PlaceIn<PingText>(client, "3UI/PingText");
    auto* hostPing = PlaceIn<PingText>(host, "3UI/PingText");
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(ping, nullptr);
    ASSERT_NE(hostPing, nullptr);
    {
        engine::WorldScope scope(host.world);
        NetGameController* controller = NetGameController::instance();
        ASSERT_NE(controller, nullptr);
        controller->StartGamePlayMode(controller->WantGamePlayMode());
    }
    ASSERT_TRUE(Pump([&] { return hud->popUpShowing; }));
    EXPECT_EQ(hud->popUpViewText.substr(0, 14), "GMIT_WillStart");
    EXPECT_EQ(hud->countDownString.substr(0, 3), "0:0");
    EXPECT_TRUE(hud->startLastTime);
    EXPECT_EQ(ping->pingText->text(), "10ms");

    const auto clientTime = [&] {
        engine::WorldScope scope(client.world);
        return engine::Time::time();
    };
    const float placedAt = clientTime();
    ASSERT_TRUE(Pump([&] { return ping->pingText->text() != "10ms" || clientTime() - placedAt > 2.5f; }));
    EXPECT_GE(clientTime() - placedAt, 1.9f) << "not before two seconds";
    EXPECT_EQ(ping->pingText->text(), PingText::PingString(client.client().rtt()));
    EXPECT_EQ(hostPing->pingText->text(), "10ms") << "the host is no pure client";
}

}  // namespace
}  // namespace game
