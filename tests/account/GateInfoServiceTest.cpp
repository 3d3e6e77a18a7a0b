/*
 * Runs the address service on loopback and checks it from both ends. The first test asks it over
 * plain HTTP; the second points a live client's address setter at it and follows the client from
 * one listener to another. Both start the service on port 0 and build every request on the port
 * that Start returns.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "wire/server/HttpHelper.h"
#include "apps/accountd/GateInfoService.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/LiveClientNetwork.h"

namespace game {
namespace {

using accountd::GateInfoService;

TEST(GateInfoService, AnswersBothLookUpsWithTheAccountServersAddress) {
    GateInfoService web("127.0.0.1", 4100);
    const int port = web.Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(HttpHelper::PostHttp(origin + GateInfoService::kGatePath, "", "application/x-www-form-urlencoded"),
              "127.0.0.1:4100");
    const auto info = nlohmann::json::parse(
        HttpHelper::GetHttp(origin + GateInfoService::kBasicInfoPath + "?version=1.0.0&channel=XiaoMi"));
    EXPECT_EQ(info, (nlohmann::json{{"ip", "127.0.0.1"}, {"port", 4100}}));
    // An unknown path has to surface as an exception, not as an empty address.
    EXPECT_THROW(HttpHelper::GetHttp(origin + "/other"), std::runtime_error);
}

class GateInfoServiceLoopTest : public test::LiveClientNetworkTest {};

TEST_F(GateInfoServiceLoopTest, TheClientMovesToTheServedGateAtItsFirstDisconnect) {
    test::LoopbackListener templateGate, servedGate;
    listeners = {&templateGate, &servedGate};
    GateInfoService web("127.0.0.1", servedGate.port());
    const int webPort = web.Start("127.0.0.1", 0);
    ASSERT_GT(webPort, 0);
    // The callback runs while the client object is still inactive, so the setter has the service's
    // port before activation sets it going.
    Build(templateGate.port(), true, [&] { gates->port = webPort; });
    ASSERT_TRUE(PumpUntil([&] { return connects == 1 && templateGate.accepted(); }));
    ASSERT_TRUE(PumpUntil([&] { return gates->addresses.size() == 1; }));
    EXPECT_EQ(LocalDBCtrl::GetString(TNetGateAddressSetter::kGateAddress),
              "127.0.0.1:" + std::to_string(servedGate.port()));
    EXPECT_EQ(client->port, templateGate.port()) << "a new list takes effect at the next disconnect";
    // Closing the accepted peer forces the disconnect at which the stored address is taken up;
    // connects going from 1 to 2 proves a second link.
    templateGate.ClosePeer();
    ASSERT_TRUE(PumpUntil([&] { return connects == 2 && servedGate.accepted(); }));
}

}  // namespace
}  // namespace game
