// The kung-fu tank across a host and a remote client that holds it: the
// first skill's command (bytes, frame stamp, the opening punch on both),
// the combo message the server checks before it relays or runs it, the
// synchronised energy, and the panel's events only on the real holder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OneSkillTankPeers.h"
#include "SpaceTigerTankPeers.h"
#include "combat/bodies/NetFrame.h"
#include "engine/physics/Collider.h"
#include "engine/scene/EntityTemplate.h"
#include "roster/kongfutank/BaseKongFu.h"
#include "roster/kongfutank/KongFuTank.h"
#include "roster/kongfutank/KongFuTankTurret.h"

namespace game::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// Spawns the tank on the host for the remote client and keeps both copies with their style cores.
// The tests act as the holder inside the client's world, let the messages travel, and then compare
// the two cores. Input goes in on the client alone, so whatever the host's core does has come from
// a command the server accepted.
class KongFuTankPeers : public SpaceTigerTankPeers {
protected:
    void SetUp() override {
        SpaceTigerTankPeers::SetUp();
        // The client must know this template before the host spawns the tank. SpawnClientTank
        // looks for the client's copy by its network id and leaves pair.client null if none
        // appears.
        On(client, [&] {
            if (const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/KongFuTank"))
                client.client().RegisterPrefab(*tmpl);
        });
        pair = SpawnClientTank<KongFuTank>(TankType::KongFuTank);
        ASSERT_NE(pair.host, nullptr);
        ASSERT_NE(pair.client, nullptr);
        hostCore = pair.host->Core();
        clientCore = pair.client->Core();
        ASSERT_NE(hostCore, nullptr);
        ASSERT_NE(clientCore, nullptr);
    }
    // The holder's opening punch toward point, run on both peers.
    std::vector<uint8_t> Open(const Vector3& point, int32_t* stamp = nullptr) {
        std::vector<uint8_t> bytes;
        On(client, [&] {
            // Clears the cooldown of an earlier opening punch, so one test can open several chains
            // in a row. A chain that is still running blocks the skill all the same.
            pair.client->firstSkillCD.FinishCDImmediately();
            // Read in the same block as the activation, so no frame can pass between the stamp and
            // the command.
            if (stamp) *stamp = NetFrame::CurrentFrame();
            pair.client->ActivateFirstSkill(ScreenPointOf(client, point));
            bytes = pair.client->firstCmdBytes;
        });
        Step(3);
        return bytes;
    }
    // The holder enters keys with the stick and confirms with the fire button.
    void Enter(const std::string& keys) {
        On(client, [&] {
            static const Vector2 kDir[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
            for (char c : keys) {
                pair.client->JoyStickMove(kDir[c - '0']);
                pair.client->JoyStickMove({0, 0});
            }
            // During a chain the fire request confirms the combo instead of shooting. The fire
            // cooldown is cleared first so that it cannot hold the request back.
            pair.client->kongFuTankTurret->fireCD.FinishCDImmediately();
            pair.client->kongFuTankTurret->RequestFireAt({0, 0, 6});
        });
        Settle();
    }
    // A combo message as a client could send it, whatever its own core says.
    void SendRaw(const std::string& keys) {
        // Skips the holder's own confirm, which would have refused a bad combo before sending it,
        // so only the server's check stands in the way.
        On(client, [&] { pair.client->CmdSendCombo(keys, {0, 0, 6}); });
        Settle();
    }

    // Both copies belong to their peers' worlds; the fixture only borrows them and the cores
    // below.
    Pair<KongFuTank> pair;
    BaseKongFu* hostCore = nullptr;
    BaseKongFu* clientCore = nullptr;
};

TEST_F(KongFuTankPeers, TheOpeningPunchCarriesTheGroundPointStampedWithThePlainFrameAndRunsOnBoth) {
    int32_t stamp = 0;
    const Vector3 point{0, 0, 6};
    On(client, [&] {
        stamp = NetFrame::CurrentFrame();
        pair.client->ActivateFirstSkill(ScreenPointOf(client, point));
    });
    Step(3);
    const std::vector<uint8_t> bytes = pair.host->firstCmdBytes;
    // Three floats of 4 bytes each, with nothing after them.
    ASSERT_EQ(bytes.size(), 12u);
    const Vector3 sent = Vector3At(bytes, 0);
    // The point goes to a pixel and back to the ground through the camera, so it returns only
    // approximately. Packing the received point again must still give exactly the same bytes.
    EXPECT_NEAR(sent.x, point.x, 0.05);
    EXPECT_NEAR(sent.y, point.y, 0.05);
    EXPECT_NEAR(sent.z, point.z, 0.05);
    EXPECT_EQ(bytes, PointBytes(sent));
    EXPECT_EQ(pair.client->firstCmdBytes, bytes) << "the server passes it on unchanged";
    EXPECT_EQ(pair.host->waitFirstSkillFrame, stamp) << "the plain current frame";
    EXPECT_EQ(pair.client->waitFirstSkillFrame, stamp);
    EXPECT_EQ(hostCore->State, KongFuState::ComboMode);
    EXPECT_EQ(clientCore->State, KongFuState::ComboMode);
    EXPECT_EQ(hostCore->ListenComboKey(), clientCore->ListenComboKey());
    On(host, [&] { EXPECT_EQ(pair.host->kongFuEnergyValue(), 10) << "the server counts the opening punch"; });
    // The gauge is not part of the command: the host's 10 reaches the client only with the regular
    // synchronisation.
    Seconds(0.2);  // the next sync
    EXPECT_EQ(pair.client->kongFuEnergyValue(), 10) << "and the client sees it";

    On(client, [&] {
        // With the cooldown cleared, the running chain is the only thing left to stop a second
        // punch. Had one been sent, its stamp would be a later frame than the first.
        pair.client->firstSkillCD.FinishCDImmediately();
        pair.client->ActivateFirstSkill(ScreenPointOf(client, point));
        EXPECT_TRUE(pair.client->firstSkillCD.FinishedCD()) << "no cooldown spent outside Idle";
    });
    Step(3);
    EXPECT_EQ(pair.host->waitFirstSkillFrame, stamp) << "nothing sent while a chain runs";
}

TEST_F(KongFuTankPeers, AConfirmedComboReachesTheServerAndRunsThereAsOnTheHolder) {
    Open({0, 0, 6});
    Enter("23");
    EXPECT_EQ(clientCore->waitActivateCombo, "23");
    EXPECT_EQ(hostCore->waitActivateCombo, "23") << "waiting for the opening punch to end";
    // Long enough for the opening punch to end and "23" to start, but not to finish; the next 1.6
    // seconds finish it. Nothing else was confirmed, so both peers then return to Idle.
    Seconds(1.8);
    EXPECT_EQ(hostCore->lastCombo, "23");
    EXPECT_EQ(clientCore->lastCombo, "23");
    EXPECT_EQ(hostCore->State, KongFuState::ComboMode);
    Seconds(1.6);
    EXPECT_EQ(hostCore->State, KongFuState::Idle);
    EXPECT_EQ(clientCore->State, KongFuState::Idle);
}

TEST_F(KongFuTankPeers, TheServerChecksAClientsComboAsTheHolderWouldBeforeRelayingOrRunningIt) {
    struct Case {
        const char* what;
        bool open;                          // an opening punch first
        std::vector<std::string> accepted;  // sent through the holder's own confirm first
        std::string raw;                    // then sent bare
    };
    // Each row breaks one rule: no chain is open, the mode is missing, the name is unknown, or the
    // name repeats the last combo.
    const Case cases[] = {
        {"a combo with no opening punch", false, {}, "1313"},
        {"the super combo outside energy mode", true, {}, "213213"},
        {"a name the style does not know", true, {}, "1111"},
        {"the combo that just ran", true, {"23"}, "23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.open) Open({0, 0, 6});
        for (const auto& k : c.accepted) {
            Enter(k);
            // Lets the accepted combo start, which makes it the last combo and empties
            // waitActivateCombo before the raw message is sent.
            Seconds(1.8);
        }
        const std::string before = hostCore->lastCombo;
        SendRaw(c.raw);
        // An accepted combo would be waiting here, since a step is still running. This matters
        // most in the last row: lastCombo is "23" already, so the name alone could not show a
        // second run.
        EXPECT_TRUE(hostCore->waitActivateCombo.empty()) << "not applied";
        Seconds(2);
        EXPECT_EQ(hostCore->lastCombo == c.raw && c.raw != before, false) << "never ran on the server";
        // Gives the chain time to end, so the next row starts from Idle.
        Seconds(3);
        EXPECT_EQ(hostCore->State, KongFuState::Idle);
    }
}

TEST_F(KongFuTankPeers, ThePanelEventsAreRaisedOnlyWhereTheTankIsReallyHeld) {
    int onHost = 0, onClient = 0;
    std::vector<engine::Subscription> s;
    On(host, [&] {
        // Events belong to a world, so the host's and the client's counters listen to separate
        // sources even though both run in one process.
        auto& e = BaseKongFu::Events(*host.world);
        s.push_back(e.onStartCombo.Subscribe([&](BaseKongFu&) { ++onHost; }));
        s.push_back(e.onSetComboDirectKey.Subscribe([&](const std::vector<int>&) { ++onHost; }));
        s.push_back(e.onSetConfirmCombo.Subscribe([&](bool) { ++onHost; }));
        s.push_back(e.onFinishComboMode.Subscribe([&] { ++onHost; }));
    });
    On(client, [&] {
        auto& e = BaseKongFu::Events(*client.world);
        s.push_back(e.onStartCombo.Subscribe([&](BaseKongFu&) { ++onClient; }));
        s.push_back(e.onSetComboDirectKey.Subscribe([&](const std::vector<int>&) { ++onClient; }));
        s.push_back(e.onSetConfirmCombo.Subscribe([&](bool) { ++onClient; }));
        s.push_back(e.onFinishComboMode.Subscribe([&] { ++onClient; }));
    });
    Open({0, 0, 6});
    Enter("23");
    // The opening punch and "23" take about 1.8 and 1.6 seconds, so 3.5 seconds also covers the
    // finish event.
    Seconds(3.5);
    EXPECT_EQ(onHost, 0);
    EXPECT_EQ(onClient, 6) << "start, two keys, the verdict, the next start, the end";
}

}  // namespace
}  // namespace game::testing
