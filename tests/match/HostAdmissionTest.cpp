// A host under attack at its admission, over loopback ENet: raw links that
// connect and never ask for a seat, joiners with a wrong password or a
// seated account, and a seated peer that floods the host with bad commands.
// Each is refused or dropped, a refused joiner learns why, and the seated
// player plays on and receives the result rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/LoopbackBattleFixture.h"
#include "netcode/messages/NetworkMessages.h"
#include "netcode/messages/PacketErrorLog.h"
#include "netcode/transport/Transport.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using testbattle::kFrame;
using testbattle::Peer;

constexpr const char* kGuestPw = "guest-secret-2";
constexpr const char* kFlooderPw = "flooder-secret-3";

// A raw ENet link of the hostile client: it connects and says nothing.
class IdleLink : private netcode::TransportEvents {
public:
    explicit IdleLink(uint16_t port) : transport_("127.0.0.1", port, netcode::TransportSettings{}) {}
    void Poll() { transport_.Poll(*this); }
    bool connected() const { return connected_; }
    bool lost() const { return lost_; }

private:
    void OnTransportConnected(uint32_t, const std::string&) override { connected_ = true; }
    void OnTransportData(uint32_t, std::span<const uint8_t>, int) override {}
    void OnTransportDisconnected(uint32_t) override { lost_ = true; }

    netcode::ClientTransport transport_;
    bool connected_ = false;
    bool lost_ = false;
};

class HostAdmission : public testbattle::LoopbackBattle {
protected:
    HostAdmission() : LoopbackBattle({{2, "Guest", kGuestPw}, {3, "Flooder", kFlooderPw}}) {}

    // Ticks every world and polls every idle link, a frame at a time.
    bool Run(const std::function<bool()>& done, int frames, std::vector<Peer*> extra = {}) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            host.world.Tick(kFrame);
            for (auto& p : remotes) p->world.Tick(kFrame);
            for (Peer* p : extra) p->world.Tick(kFrame);
            for (auto& link : idle) link->Poll();
        }
        return done();
    }
    // Remote connections of the host that have no tank.
    size_t Waiting() {
        size_t n = 0;
        for (const auto& [id, c] : host.server().connections())
            if (!c->isLocal() && !c->admitted) ++n;
        return n;
    }
    bool Seated(Peer& peer) {
        engine::WorldScope scope(peer.world);
        return peer.client().isConnected() && peer.client().localPlayer() != nullptr;
    }
    // Joins a joiner that the host should refuse; the reason it was given, if any.
    std::optional<JoinRefusal> Refused(Peer& joiner, bool& lost) {
        std::optional<JoinRefusal> reason;
        const engine::Subscription refused = [&] {
            engine::WorldScope scope(joiner.world);
            return TankNetWorkManager::onJoinRefused().Subscribe([&](JoinRefusal r) { reason = r; });
        }();
        const engine::Subscription quit = [&] {
            engine::WorldScope scope(joiner.world);
            return TankNetWorkManager::onClientDisconnect().Subscribe([&] { lost = true; });
        }();
        Join(joiner);
        Run([&] { return lost; }, 3000, {&joiner});
        engine::WorldScope scope(joiner.world);
        joiner.manager->StopClient();
        return reason;
    }

    Peer& guest = *remotes[0];
    Peer& flooder = *remotes[1];
    std::vector<std::unique_ptr<IdleLink>> idle;
};

TEST_F(HostAdmission, StrangersAndRefusedJoinersNeverCostTheSeatedPlayerItsGame) {
    Join(guest);
    ASSERT_TRUE(Run([&] { return Seated(guest) && HostPlayers().size() == 2; }, 3000));

    const auto seconds = [](double s) { return static_cast<int>(s / kFrame) + 1; };
    struct Case {
        const char* what;
        std::function<void()> attack;
    };
    const Case cases[] = {
        {"sixteen connections that never ask for a seat",
         [&] {
             for (int i = 0; i < 16; ++i) idle.push_back(std::make_unique<IdleLink>(host.server().port()));
             // Loopback handshakes take longer than a few frames on a loaded machine.
             Run([&] { return Waiting() >= 1; }, 600);
             Run([] { return false; }, 30);
             EXPECT_LE(Waiting(), TankNetWorkManager::kMaxWaitingJoinersPerAddress) << "the rest are refused at once";
             EXPECT_GE(Waiting(), 1u);
             // A real joiner gets in once they are dropped, within the admission time.
             Run([&] { return Waiting() == 0; }, seconds(TankNetWorkManager::kAdmissionSeconds + 0.5));
             EXPECT_EQ(Waiting(), 0u) << "dropped after the admission time";
             // The links hear of it as their disconnects arrive, which on a
             // loaded machine takes more than a few frames.
             const auto heard = [&] {
                 return std::all_of(idle.begin(), idle.end(),
                                    [](const auto& link) { return !link->connected() || link->lost(); });
             };
             Run(heard, 600);
             for (const auto& link : idle) EXPECT_TRUE(!link->connected() || link->lost());
             idle.clear();
             Peer late(3, "Flooder", kFlooderPw);
             Join(late);
             EXPECT_TRUE(Run([&] { return Seated(late); }, 3000, {&late})) << "the slots are free again";
             {
                 engine::WorldScope scope(late.world);
                 late.client().Disconnect();
             }
             Run([&] { return HostPlayers().size() == 2; }, 600, {&late});
             engine::WorldScope scope(late.world);
             late.manager->StopClient();
         }},
        {"a joiner with a wrong password",
         [&] {
             Peer intruder(3, "Intruder", "guessed-wrong");
             bool lost = false;
             EXPECT_EQ(Refused(intruder, lost), JoinRefusal::WrongPassword);
             EXPECT_TRUE(lost);
         }},
        {"a joiner claiming an account that has a seat",
         [&] {
             Peer twin(2, "Twin", kGuestPw);
             bool lost = false;
             EXPECT_EQ(Refused(twin, lost), JoinRefusal::AccountSeated);
             EXPECT_TRUE(lost);
         }},
        {"a seated peer that floods the host with bad commands",
         [&] {
             Join(flooder);
             ASSERT_TRUE(Run([&] { return Seated(flooder); }, 3000));
             testsupport::LogCapture log;
             netcode::CommandMessage junk;
             junk.netId = 99999;
             junk.callId = 0xDEADBEEF;
             {
                 engine::WorldScope scope(flooder.world);
                 for (int i = 0; i < 3 * netcode::PacketErrorLog::DROP_AFTER_ERRORS_PER_SECOND; ++i)
                     flooder.client().Send(junk);
             }
             EXPECT_TRUE(Run(
                 [&] {
                     engine::WorldScope scope(flooder.world);
                     return !flooder.client().isConnected();
                 },
                 600))
                 << "the flooder is dropped";
             EXPECT_LT(log.lines.size(), 40u) << "its errors cost a few lines, not one each";
             EXPECT_EQ(HostTankOfAccount(3), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.attack();
        EXPECT_TRUE(Seated(guest)) << "the seated player keeps its seat";
        ASSERT_NE(HostTankOfAccount(2), nullptr);
        EXPECT_EQ(HostPlayers().size(), 2u);
    }

    // The game still ends for the seated player with the host's rows.
    std::vector<NetSimplePVPReport> shown;
    const engine::Subscription result = [&] {
        engine::WorldScope scope(guest.world);
        return NetGameController::onShowGameResult().Subscribe(
            [&](GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>& rows) { shown = rows; });
    }();
    PVPBattleReport report;
    report.mode = GamePlayModeType::ChaosFight;
    for (const auto& [id, name] : {std::pair{1, "Host"}, std::pair{2, "Guest"}}) {
        PVPPlayerBattleReport row;
        row.id = id;
        row.nickname = name;
        report.playerReports.push_back(row);
    }
    {
        engine::WorldScope scope(host.world);
        HostController()->GameOver(report);
    }
    ASSERT_TRUE(Run([&] { return shown.size() == 2; }, 600));
    EXPECT_EQ(shown[1].nickname, "Guest");
}

}  // namespace
}  // namespace game
