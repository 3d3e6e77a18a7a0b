/*
 * Checks how the client picks its gate: from a stored list, a remembered index and a list fetched
 * over HTTP. A loopback web service supplies the list, and loopback listeners or refusing ports
 * stand in for the gates. Initialising the object starts the first fetch, each disconnect moves
 * the index on, and every eighth disconnect fetches again. The tests seed preferences and the
 * service answer before building the network, because both are used from the start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/connection/TNetGateAddressSetter.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/LiveClientNetwork.h"
#include "tests/support/LoopbackWebService.h"

namespace game {
namespace {

using testsupport::LoopbackWebService;

std::string Gate(const test::LoopbackListener& l) { return "127.0.0.1:" + std::to_string(l.port()); }

// Ports that refuse connections: every attempt is a disconnect.
std::vector<std::string> ClosedGates(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        // Lives for one pass of the loop: the port is noted while the listener holds it and is
        // closed again at the end of the pass.
        test::LoopbackListener gone;
        out.push_back(Gate(gone));
    }
    return out;
}

// Joins with carriage return and line feed, the separator the setter expects, and puts none after
// the last gate.
std::string Lines(const std::vector<std::string>& gates) {
    std::string out;
    for (const auto& g : gates) out += (out.empty() ? "" : "\r\n") + g;
    return out;
}

class GateAddressSetterTest : public test::LiveClientNetworkTest {
protected:
    void SetUp() override {
        LiveClientNetworkTest::SetUp();
        ASSERT_TRUE(service.running());
    }
    // The client starts on its template address unless a list is stored.
    void BuildWithGates(int templatePort, bool autoConnect = true) {
        // The fetch address is set inside the build callback because the first fetch starts at
        // initialisation; setting it after Build would be too late.
        Build(templatePort, true, [&] {
            gates->address = "http://127.0.0.1";
            gates->port = service.port();
            client->autoConnect = autoConnect;
        });
    }
    int Fetches() const { return service.Count(LoopbackWebService::kGatePath); }
    // A served request does not mean that the client has handled the answer yet, so the log line
    // is awaited as well. Both counts are running totals: pass 2 to wait for the second fetch, not
    // for two more.
    bool FetchApplied(int fetches) {
        return PumpUntil([&] { return Fetches() >= fetches && logs.Count("获得网关地址：") >= fetches; });
    }

    LoopbackWebService service;
};

TEST_F(GateAddressSetterTest, TheRememberedGateIsUsedFirstAndEachDisconnectMovesToTheNext) {
    test::LoopbackListener a, b, c;
    listeners = {&a, &b, &c};
    // Stored with a byte-order mark, which is cleaned off and stored back.
    LocalDBCtrl::SetString(TNetGateAddressSetter::kGateAddress, "\xEF\xBB\xBF" + Lines({Gate(a), Gate(b), Gate(c)}));
    // Index 2 selects c, the last of three, so the first disconnect also tests the wrap: (2 + 1) %
    // 3 is 0, which is gate a.
    LocalDBCtrl::SetInt(TNetGateAddressSetter::kGateAddressIndex, 2);
    // The service answers with the same list, so the fetch cannot change which gate an index
    // means.
    service.SetAnswer(LoopbackWebService::kGatePath, 200, Lines({Gate(a), Gate(b), Gate(c)}));
    // Port 1 is only the template value. Reaching c shows that the stored list takes precedence
    // over it.
    BuildWithGates(1);
    EXPECT_EQ(LocalDBCtrl::GetString(TNetGateAddressSetter::kGateAddress), Lines({Gate(a), Gate(b), Gate(c)}));

    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && c.accepted(); }));
    EXPECT_FALSE(a.accepted());
    ASSERT_TRUE(FetchApplied(1)) << "the first fetch starts when the object initialises";

    c.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
    EXPECT_EQ(client->port, a.port());
    EXPECT_EQ(LocalDBCtrl::GetInt(TNetGateAddressSetter::kGateAddressIndex), 0);
    EXPECT_TRUE(logs.Contains("断开后，重新分配地址：" + Gate(a)));
    ASSERT_TRUE(PumpUntil([&] { return connects == 2 && a.accepted(); })) << "the reconnect goes to the next gate";
}

TEST_F(GateAddressSetterTest, EveryEighthDisconnectFetchesTheListAgain) {
    const std::vector<std::string> closed = ClosedGates(3);
    LocalDBCtrl::SetString(TNetGateAddressSetter::kGateAddress, Lines(closed));
    service.SetAnswer(LoopbackWebService::kGatePath, 200, Lines(closed));
    // Automatic reconnecting is off, so each Connect below gives exactly one disconnect and n
    // stays in step with the count.
    BuildWithGates(1, false);
    ASSERT_TRUE(FetchApplied(1));
    for (int n = 1; n <= 16; ++n) {
        client->Connect();
        ASSERT_TRUE(PumpUntil([&] { return disconnects == n; }));
        // Just before the eighth and sixteenth disconnect no extra fetch may appear: at 7 the
        // limit is 7 / 8 + 1 = 1, at 15 it is 2. The short wait gives a premature request time to
        // show up.
        if (n == 7 || n == 15) {
            ASSERT_FALSE(PumpUntil([&] { return Fetches() > n / 8 + 1; }, 10));
        }
        if (n == 8 || n == 16) {
            ASSERT_TRUE(FetchApplied(n / 8 + 1));
        }
        // The index goes on across a refetch instead of starting over: after 8 disconnects it is 8
        // % 3 = 2, after 16 it is 1.
        EXPECT_EQ(LocalDBCtrl::GetInt(TNetGateAddressSetter::kGateAddressIndex), n % 3);
    }
}

// An accepted answer is stored as received apart from a byte-order mark, blank lines included,
// while the list in memory leaves blank lines out. A rejected answer leaves the stored text empty,
// but the gates already in memory stay in use.
TEST_F(GateAddressSetterTest, OnlyASuccessfulListOfHostPortLinesIsStored) {
    const std::string kept = "127.0.0.1:5001\r\n127.0.0.1:5002";
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::string stored;
        std::vector<std::string> inMemory;
    } cases[] = {
        {"a list",
         200,
         "\r\n10.1.1.1:4000\r\n\r\ngate.example:4001\r\n",
         "\r\n10.1.1.1:4000\r\n\r\ngate.example:4001\r\n",
         {"10.1.1.1:4000", "gate.example:4001"}},
        {"a list with a byte-order mark",
         200,
         "\xEF\xBB\xBF"
         "10.1.1.1:4000",
         "10.1.1.1:4000",
         {"10.1.1.1:4000"}},
        {"the byte-order mark alone", 200, "\xEF\xBB\xBF", "", {"127.0.0.1:5001", "127.0.0.1:5002"}},
        {"an empty answer", 200, "", "", {"127.0.0.1:5001", "127.0.0.1:5002"}},
        {"an error answer", 500, "10.1.1.1:4000", "", {"127.0.0.1:5001", "127.0.0.1:5002"}},
        {"an error page", 200, "<html>busy</html>", "", {"127.0.0.1:5001", "127.0.0.1:5002"}},
        {"line feeds alone", 200, "10.1.1.1:4000\n10.1.1.2:4000", "", {"127.0.0.1:5001", "127.0.0.1:5002"}},
        {"a port out of range", 200, "10.1.1.1:70000", "", {"127.0.0.1:5001", "127.0.0.1:5002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalDBCtrl::SetString(TNetGateAddressSetter::kGateAddress, kept);
        service.SetAnswer(LoopbackWebService::kGatePath, c.status, c.body);
        // Earlier cases logged the same line, so the log is emptied first; otherwise the wait
        // below would end before this case's answer came in.
        logs.lines.clear();
        BuildWithGates(1, false);
        ASSERT_TRUE(PumpUntil([&] { return logs.Contains("获得网关地址："); }));
        EXPECT_EQ(LocalDBCtrl::GetString(TNetGateAddressSetter::kGateAddress), c.stored);
        EXPECT_EQ(gates->addresses, c.inMemory);
        if (c.status != 200) {
            EXPECT_FALSE(logs.Contains(c.body)) << "an error body is not logged";
        }
        // Each case needs a newly initialised setter. The pointer is cleared so that nothing uses
        // the destroyed object afterwards.
        world.DestroyImmediate(root);
        root = nullptr;
    }
}

// With no list there is nothing to move to: the client stays on its template address, the
// disconnect counter rises, and no index is written.
TEST_F(GateAddressSetterTest, WithoutAnyListDisconnectsOnlyCount) {
    BuildWithGates(1, false);
    for (int n = 1; n <= 3; ++n) {
        client->Connect();
        ASSERT_TRUE(PumpUntil([&] { return disconnects == n; }));
    }
    EXPECT_EQ(client->ip, "127.0.0.1");
    EXPECT_EQ(client->port, 1);
    EXPECT_EQ(gates->disCount, 3);
    EXPECT_FALSE(LocalDBCtrl::HasKey(TNetGateAddressSetter::kGateAddressIndex));
}

// Splitting at the last colon lets the host contain colons itself: "::1:4000" gives host "::1" and
// port 4000. The host must not be empty or contain a space, and the port must be a whole number
// from 1 to 65535 with nothing after it.
TEST(GateLines, AGateIsAHostAndAPortAfterTheLastColon) {
    struct Case {
        std::string line;
        bool ok;
        std::string host;
        int port;
    } cases[] = {
        {"127.0.0.1:4000", true, "127.0.0.1", 4000},
        {"gate-1.example:65535", true, "gate-1.example", 65535},
        {"::1:4000", true, "::1", 4000},
        {"127.0.0.1", false, "", 0},
        {":4000", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:4000x", false, "", 0},
        {"a b:4000", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto gate = TNetGateAddressSetter::ParseGate(c.line);
        ASSERT_EQ(gate.has_value(), c.ok);
        // A rejected line has no host or port to compare, so reading them would access an empty
        // optional.
        if (!gate) continue;
        EXPECT_EQ(gate->host, c.host);
        EXPECT_EQ(gate->port, c.port);
    }
}

}  // namespace
}  // namespace game
