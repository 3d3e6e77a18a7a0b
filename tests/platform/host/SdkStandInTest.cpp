#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "host/AppleSignIn.h"
#include "host/GameCenter.h"
#include "host/TapTapSdk.h"

namespace host {
namespace {

// The SDK stand-ins answer on the main thread, never inside the call, so a
// caller sees the same order as on a phone: its call returns first.
TEST(SdkStandIn, TapTapAnswersArriveOnTheNextFrameAndMomentsReachTheRegisteredCallback) {
    engine::World world;
    engine::WorldScope scope(world);
    TapTapSdk& sdk = TapTapSdk::Current();
    sdk.nextLogin = {"", TapTapSdk::Error{TapTapSdk::kCancelCode, "cancel"}};
    std::vector<std::string> got;
    sdk.Login([&](const TapTapSdk::LoginResult& r) { got.push_back("login:" + std::to_string(r.error->code)); });
    // The scripted login is a cancel, so there is no profile to fetch and this answers with an
    // error.
    sdk.FetchProfile([&](const TapTapSdk::ProfileResult& r) { got.push_back("profile:" + r.error->message); });
    sdk.SendMomentCallback(20000, "1");  // nobody registered yet: dropped
    EXPECT_TRUE(got.empty());
    world.AdvanceFrames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"login:80002", "profile:no profile"}));
    sdk.SetMomentCallback([&](int code, const std::string& msg) { got.push_back(std::to_string(code) + msg); });
    sdk.SendMomentCallback(20000, "3");
    world.AdvanceFrames(1);
    // Code 20000 joined with the message "3"; the earlier "1" was not kept for the late callback.
    EXPECT_EQ(got.back(), "200003");
    EXPECT_EQ(sdk.Count("Login"), 1);
    EXPECT_EQ(sdk.Count("SetMomentCallback"), 1);
}

TEST(SdkStandIn, AppleAnswersWaitForTheCallersPerFrameProcessing) {
    engine::World world;
    engine::WorldScope scope(world);
    AppleSignIn& apple = AppleSignIn::Current();
    apple.credentialStates["known"] = AppleSignIn::CredentialState::Authorized;
    std::vector<std::string> got;
    auto state = [&](AppleSignIn::CredentialState s) { got.push_back("state:" + std::to_string(static_cast<int>(s))); };
    auto error = [&](const AppleSignIn::Error& e) { got.push_back("error:" + e.codeName); };
    apple.GetCredentialState("known", state, error);
    // This id is not in the table and comes back as state 2, through the state handler and not the
    // error handler.
    apple.GetCredentialState("stranger", state, error);
    // With an error set, the login goes to the error handler, so no "id:" entry appears.
    apple.nextSignInError = AppleSignIn::Error{"Canceled", "x"};
    apple.LoginWithAppleId([&](const std::string& id, const std::string&) { got.push_back("id:" + id); }, error);
    world.AdvanceFrames(2);
    EXPECT_TRUE(got.empty()) << "nothing is delivered without Update";
    apple.Update();
    EXPECT_EQ(got, (std::vector<std::string>{"state:1", "state:2", "error:Canceled"}));
}

TEST(SdkStandIn, GameCenterReportsSucceedOnlyForAnAuthenticatedPlayer) {
    engine::World world;
    engine::WorldScope scope(world);
    GameCenter& gc = GameCenter::Current();
    std::vector<bool> got;
    // Order matters: the score is sent before Authenticate and gets false, the progress after it
    // and gets true, though all three answers arrive in the same frame.
    gc.ReportScore(5, "board", [&](bool ok) { got.push_back(ok); });
    gc.authenticationSucceeds = true;
    gc.Authenticate([&](bool ok) { got.push_back(ok); });
    gc.ReportProgress("ach", 1, [&](bool ok) { got.push_back(ok); });
    world.AdvanceFrames(1);
    EXPECT_EQ(got, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(gc.localUser().authenticated);
}

}  // namespace
}  // namespace host
