// A client's frame clock against the server's reports: when it adopts the
// reported frame, when it waits, when it jumps, and that it reports every
// value it adopts to the server over the wire (loopback ENet, free port).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BattlePeers.h"
#include "combat/bodies/NetFrame.h"
#include "engine/core/Entity.h"

namespace game {
namespace {

using testing::BattlePeer;
using testing::PumpUntil;

class FrameSync : public ::testing::Test {
protected:
    void SetUp() override {
        {
            engine::WorldScope scope(*server.world);
            netcode::ServerOptions options;
            options.port = 0;
            server.server().Listen(options);
            server.server().RegisterHandler<NetFrameInfo>(
                [this](netcode::NetworkConnection&, const NetFrameInfo& info) { reported.push_back(info.frame); });
        }
        {
            engine::WorldScope scope(*client.world);
            client.client().Connect("127.0.0.1", server.server().port());
        }
        ASSERT_TRUE(PumpUntil(peers, [&] { return client.client().isConnected(); }));
    }

    // A fresh clock on the client, as after a scene load; its count starts at 0.
    NetFrame* NewClientClock() {
        engine::WorldScope scope(*client.world);
        if (NetFrame* old = NetFrame::instance()) client.world->DestroyImmediate(&old->entity());
        reported.clear();
        return engine::Entity::Create("NetFrame")->AddComponent<NetFrame>();
    }

    // The server reports the client's own frame plus `gap`; returns how far
    // the client's frame moved.
    int32_t Report(NetFrame& clock, int32_t gap) {
        engine::WorldScope scope(*client.world);
        const int32_t before = NetFrame::CurrentFrame();
        clock.UserCode_RpcSyncFrame(before + gap);
        return NetFrame::CurrentFrame() - before;
    }

    int32_t ClientFrame() {
        engine::WorldScope scope(*client.world);
        return NetFrame::CurrentFrame();
    }

    BattlePeer server, client;
    std::vector<BattlePeer*> peers{&server, &client};
    std::vector<int32_t> reported;  // frames the server received, in order
};

TEST_F(FrameSync, ClientAdoptsByTheRulesAndReportsEveryAdoptedFrame) {
    struct Step {
        int32_t gap;    // reported frame minus the client's
        int32_t moved;  // how far the client's frame moves
    };
    struct Case {
        const char* what;
        int32_t startFrame;  // physics steps the client ran before the first report
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the first report is adopted whatever its value", 10, {{-7, -7}}},
        {"the first report is adopted and echoed even when equal", 4, {{0, 0}}},
        {"a client ahead is set back at the first report that shows it", 0, {{0, 0}, {2, 0}, {-3, -3}}},
        {"gaps of 3, 2, 2, 5 jump by 5 from the own frame at the fourth", 0, {{0, 0}, {3, 0}, {2, 0}, {2, 0}, {5, 5}}},
        {"a gap of exactly 1 never jumps, but a later gap of 2 jumps at once",
         0,
         {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 2}}},
        {"a set-back clears the count but keeps the largest gap",
         0,
         {{0, 0}, {4, 0}, {1, 0}, {-1, -1}, {1, 0}, {1, 0}, {1, 0}, {1, 4}}},
        {"an equal frame changes nothing, counters included",
         0,
         {{0, 0}, {3, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetFrame* clock = NewClientClock();
        client.world->AdvanceFrames(c.startFrame, 0.02);
        std::vector<int32_t> expectedReports;
        for (const Step& step : c.steps) {
            const int32_t before = ClientFrame();
            EXPECT_EQ(Report(*clock, step.gap), step.moved) << "gap " << step.gap;
            const bool adopts = &step == &c.steps.front() || step.moved != 0;
            if (adopts) expectedReports.push_back(before + step.moved);
        }
        // Reports travel reliably and in order, and every case ends on an
        // adoption, so a report too many would show up before the last one.
        ASSERT_TRUE(PumpUntil(peers, [&] { return reported.size() >= expectedReports.size(); }));
        EXPECT_EQ(reported, expectedReports);
    }
}

}  // namespace
}  // namespace game
