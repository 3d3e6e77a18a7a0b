/*
 * Follows messages between game and host in both directions. Call records a host method with its
 * arguments, and a scripted answer or SendCallback brings a message back on a later frame,
 * addressed to an entity by name and to a method registered in MessageRegistry. The receivers here
 * note the text, frame and thread of what arrives, so the tests can check content as well as
 * timing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/core/World.h"
#include "host/HostActivity.h"
#include "support/LogCapture.h"

namespace host {
namespace {

// Stands where a channel controller would: answers two host callbacks and
// notes on which thread and frame they came.
class CallbackReceiver : public engine::Behaviour {
public:
    std::vector<std::string> got;
    std::vector<int64_t> frames;
    bool allOnMainThread = true;

    void OnLogin(const std::string& text) { Note("OnLogin:" + text); }
    void OnLog(const std::string& text) { Note("OnLog:" + text); }

private:
    // The frame is read at delivery, which lets a test compare it with the frame of the call. The
    // thread flag stays false once a single message has come on another thread.
    void Note(std::string what) {
        got.push_back(std::move(what));
        frames.push_back(engine::World::Current().time().frameCount);
        allOnMainThread = allOnMainThread && engine::World::Current().IsMainThread();
    }
};

// Registration happens while statics are initialised, before a test sends anything. The second
// name is registered only if the first succeeds.
const bool kMessages = engine::MessageRegistry::Register("J2U_TestLogin", &CallbackReceiver::OnLogin) &&
                       engine::MessageRegistry::Register("J2U_TestLog", &CallbackReceiver::OnLog);

class HostActivityTest : public ::testing::Test {
protected:
    engine::World world;
    HostActivity& activity = HostActivity::Current();
};

TEST_F(HostActivityTest, CallsAreRecordedInOrderWithTheirArguments) {
    // Strings are spelled out as std::string, because a bare literal is a pointer, which can also
    // convert to the bool that an argument may hold.
    activity.Call("U2J_SetCbObjName", {std::string("ChannelController")});
    activity.Call("U2J_PlayAD", {true});
    activity.Call("LoginWX", {std::string("state:login"), std::string("WX"), std::string("J2U_Done")});
    ASSERT_EQ(activity.calls().size(), 3u);
    EXPECT_EQ(activity.CalledMethods(), (std::vector<std::string>{"U2J_SetCbObjName", "U2J_PlayAD", "LoginWX"}));
    EXPECT_EQ(activity.calls()[1].args, std::vector<HostArg>{true});
    EXPECT_EQ(std::get<std::string>(activity.calls()[2].args[2]), "J2U_Done");
    EXPECT_EQ(activity.callbackObjectName(), "ChannelController");
}

TEST_F(HostActivityTest, AMethodTheHostLacksThrowsAndIsNotRecorded) {
    EXPECT_THROW(activity.Call("U2J_NoSuchMethod", {}), HostCallError);
    EXPECT_THROW(activity.CallObject("sdk", "U2J_Login", {}), HostCallError) << "no member objects";
    // Takes away a method the host otherwise has, so the next call fails like an unknown one.
    activity.Withdraw("U2J_Login");
    EXPECT_THROW(activity.Call("U2J_Login", {}), HostCallError);
    EXPECT_TRUE(activity.calls().empty());
}

TEST_F(HostActivityTest, ScriptedAnswersArriveOnTheMainThreadOnTheNextFrame) {
    auto* receiver = engine::Entity::Create("ChannelController")->AddComponent<CallbackReceiver>();
    auto* plugin = engine::Entity::Create("QQPlugin")->AddComponent<CallbackReceiver>();
    activity.AnswerWith("U2J_Login", {"J2U_TestLogin", R"({"uid":"7"})"});
    // This answer leaves its method name empty; 0 and 1 are the positions in the call's arguments
    // that hold the receiver and the method.
    activity.AnswerWith("LoginQQ", {"", "{}", 0, 1});
    world.AdvanceFrames(1);
    // Names the receiver for answers that do not take it from their call, such as the one to
    // U2J_Login.
    activity.Call("U2J_SetCbObjName", {std::string("ChannelController")});
    activity.Call("U2J_Login", {});
    activity.Call("LoginQQ", {std::string("QQPlugin"), std::string("J2U_TestLog")});
    EXPECT_TRUE(receiver->got.empty()) << "nothing is delivered inside the call";
    const int64_t callFrame = world.time().frameCount;

    world.AdvanceFrames(1);
    EXPECT_EQ(receiver->got, std::vector<std::string>{R"(OnLogin:{"uid":"7"})"});
    EXPECT_EQ(plugin->got, std::vector<std::string>{"OnLog:{}"}) << "receiver and method named by the call";
    ASSERT_EQ(receiver->frames.size(), 1u);
    EXPECT_EQ(receiver->frames[0], callFrame + 1);
    EXPECT_TRUE(receiver->allOnMainThread);

    activity.ClearAnswers();
    // The call is still accepted, but with its answer cleared the count stays at 1.
    activity.Call("U2J_Login", {});
    world.AdvanceFrames(2);
    EXPECT_EQ(receiver->got.size(), 1u);
}

TEST_F(HostActivityTest, ACallbackWithoutItsReceiverIsLoggedAndSkipped) {
    // Set up before the frame that tries the delivery, since that is when the message is logged.
    testsupport::LogCapture logs;
    activity.SendCallback("Nobody", "J2U_TestLog", "x");
    world.AdvanceFrames(1);
    EXPECT_TRUE(logs.Contains("no receiver named Nobody"));
}

TEST_F(HostActivityTest, TheRecordKeepsOnlyTheNewestCalls) {
    // Goes five calls past the limit, so the size can match only if calls were dropped.
    for (size_t i = 0; i < HostActivity::kRecordedCalls + 5; ++i) activity.Call("U2J_PlayAD", {i % 2 == 0});
    EXPECT_EQ(activity.calls().size(), HostActivity::kRecordedCalls);
}

}  // namespace
}  // namespace host
