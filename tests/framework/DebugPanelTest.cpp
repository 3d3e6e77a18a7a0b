/*
 * Covers the developer tools: the on-screen log panel and its switches, the settings file that
 * enables them, and several small test components. Log lines and connection events enter the
 * panel's queue and move into its text as frames advance, up to a limit of lines and length.
 * Buttons write their switches into the local store, which the tests read back. Each fixture works
 * in its own temporary folder or world and restores the static state it changes, such as gravity,
 * the log level or a quit request. The last fixture builds on the client network one, to see which
 * requests are sent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "wire/connection/TNetworkManager.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/Text.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/DeveloperTests.h"
#include "framework/tools/DevelopmentSettings.h"
#include "framework/ui/DebugLogger.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

class DebugPanelTest : public ::testing::Test {
protected:
    // The order matters: the path must point at the new folder before the preferences are
    // reloaded, or values from an earlier test would still be there. The settings hold two
    // accounts and no third, which a test below relies on.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(dir.path().string());
        engine::PlayerPrefs::Reload();
        DevelopmentSettings::LoadFromFile(dir.Write(
            "dev.json", R"({"development": true, "testAccounts": [{"id": 7, "ppw": "p7"}, {"id": 8, "ppw": "p8"}]})"));
    }
    void TearDown() override {
        DevelopmentSettings::Reset();
        DLoger::SetCurrentLevel(LogLevel::Test);
    }

    // The panel wakes once its text is bound, as in its template.
    DebugLogger* MakePanel() {
        auto* e = world.CreateEntity("Panel");
        e->SetActive(false);
        // The text sits on a child entity of its own, so hiding it doesn't stop the panel, which
        // goes on taking lines from its queue.
        auto* textEntity = world.CreateEntity("Text", &e->transform());
        auto* t = textEntity->AddComponent<engine::Text>();
        auto* panel = e->AddComponent<DebugLogger>();
        panel->text = t;
        e->SetActive(true);
        return panel;
    }
    // The panel puts a newline in front of each line, the first included, so counting newlines
    // counts the lines. The comparison adds 1 or 0.
    static int Lines(const std::string& s) {
        int n = 0;
        for (char c : s) n += c == '\n';
        return n;
    }

    testsupport::TempDir dir;
    engine::World world;
    testsupport::LogCapture engineLog;
};

TEST_F(DebugPanelTest, ShowsTwentyFourLinesAndQueuesTheRestUntilCleared) {
    auto* panel = MakePanel();
    for (int i = 0; i < 30; ++i) DebugLogger::Log("line" + std::to_string(i));
    world.AdvanceFrames(1);
    EXPECT_EQ(Lines(panel->text->text()), 24);
    EXPECT_EQ(panel->queuedLines(), 6u);
    // The searched string is 7 characters long, so a last match at size minus 7 means that the
    // text ends with line23, the 24th line counted from 0.
    EXPECT_EQ(panel->text->text().rfind("\nline23"), panel->text->text().size() - 7);
    panel->ClearContent();
    world.AdvanceFrames(1);
    EXPECT_EQ(Lines(panel->text->text()), 6);
    EXPECT_EQ(panel->text->text().substr(0, 7), "\nline24");
    EXPECT_EQ(panel->queuedLines(), 0u);
}

TEST_F(DebugPanelTest, ALineOverTheLengthLimitIsShownAndHoldsTheRest) {
    auto* panel = MakePanel();
    DebugLogger::Log(std::string(2100, 'x'));
    DebugLogger::Log("after");
    world.AdvanceFrames(2);
    // 2100 characters and the leading newline. The limit is checked against what is already shown,
    // so an overlong line still gets in rather than blocking the queue for good, and the next one
    // waits even over a second frame.
    EXPECT_EQ(panel->text->text().size(), 2101u);
    EXPECT_EQ(panel->queuedLines(), 1u);
}

TEST_F(DebugPanelTest, LogLinesAndConnectionChangesAreQueuedWhileEnabled) {
    auto* panel = MakePanel();
    if (const auto& log = DLoger::Module()) log->L("模块行");
    TNetworkManager::onDisconnected().Invoke();
    TNetworkManager::onConnected().Invoke();
    world.AdvanceFrames(1);
    EXPECT_EQ(panel->text->text(), "\n模块行\n网络已断开\n网络已连接");
    // A disabled panel must not take the event at all, or the queue would fill up while nothing
    // empties it.
    panel->SetEnabled(false);
    TNetworkManager::onDisconnected().Invoke();
    EXPECT_EQ(panel->queuedLines(), 0u);
}

TEST_F(DebugPanelTest, VisibilityStartsHiddenAndSwitchStoresIt) {
    auto* panel = MakePanel();
    auto& textEntity = panel->text->entity();
    EXPECT_FALSE(textEntity.activeSelf());
    panel->Switch(true);
    EXPECT_TRUE(textEntity.activeSelf());
    EXPECT_TRUE(LocalDBCtrl::GetBool(DebugLogger::ActivateDebugLogger));
    // Without an argument Switch only flips what is shown now. The stored value remains true,
    // which is why the panel made next starts out visible.
    panel->Switch();
    EXPECT_FALSE(textEntity.activeSelf());
    EXPECT_TRUE(LocalDBCtrl::GetBool(DebugLogger::ActivateDebugLogger)) << "the toggle is not stored";
    auto* next = MakePanel();
    EXPECT_TRUE(next->text->entity().activeSelf());
}

TEST_F(DebugPanelTest, ButtonsStoreTheDeveloperSwitches) {
    auto* panel = MakePanel();
    struct Case {
        void (DebugLogger::*op)();
        const char* key;
        bool value;
        const char* line;
    };
    // Rows come in pairs that write opposite values to one key, so each false replaces a stored
    // true and can't be mistaken for a default.
    const Case cases[] = {
        {&DebugLogger::SetUseLocalIP, "ISLOCAL", true, "设置为使用本地IP"},
        {&DebugLogger::SetUseECSIP, "ISLOCAL", false, "设置为使用ECSIP"},
        {&DebugLogger::SetFakeName, "fake_name", true, "打开FakeName"},
        {&DebugLogger::CloseFakeName, "fake_name", false, "关闭FakeName"},
        {&DebugLogger::SetNotOfflineMode, "NOT_OFFLINE_MODE", true, "设置为非离线模式，用于正常测试"},
        {&DebugLogger::SetOfflineMode, "NOT_OFFLINE_MODE", false, "设置为离线模式"},
    };
    for (const auto& c : cases) {
        (panel->*c.op)();
        // A missing key could also read as false, so its presence is checked separately.
        EXPECT_TRUE(LocalDBCtrl::HasKey(c.key)) << c.key;
        EXPECT_EQ(LocalDBCtrl::GetBool(c.key), c.value) << c.line;
        EXPECT_TRUE(engineLog.Contains(c.line)) << c.line;
    }
    panel->ClearPlayerPref();
    EXPECT_FALSE(LocalDBCtrl::HasKey("ISLOCAL"));
}

TEST_F(DebugPanelTest, TestAccountsComeFromTheDevelopmentSettings) {
    auto* panel = MakePanel();
    // The buttons count from 1, so the second one picks the second entry of the settings, id 8.
    panel->SetLocalIDAndPPW2();
    EXPECT_EQ(LocalDBCtrl::GetInt("id"), 8);
    EXPECT_EQ(LocalDBCtrl::GetString("ppw"), "p8");
    EXPECT_TRUE(engineLog.Contains("本地账户2已设置"));
    panel->SetLocalIDAndPPW3();
    EXPECT_EQ(LocalDBCtrl::GetInt("id"), 8) << "an account the settings lack changes nothing";
    EXPECT_FALSE(engineLog.Contains("本地账户3已设置"));
}

TEST_F(DebugPanelTest, OutsideDevelopmentThePanelIsHiddenAndInert) {
    DevelopmentSettings::Reset();
    // The stored flag asks for a visible panel, so the hidden text below shows that the missing
    // development setting outranks it. The id and the flag also serve as probes: neither the
    // account button nor the clear may touch them.
    LocalDBCtrl::SetBool(DebugLogger::ActivateDebugLogger, true);
    LocalDBCtrl::SetInt("id", 1);
    auto* panel = MakePanel();
    EXPECT_FALSE(panel->text->entity().activeSelf());
    panel->SetLocalIDAndPPW1();
    panel->ClearPlayerPref();
    DebugLogger::Log("secret");
    if (const auto& log = DLoger::Module()) log->L("another");
    world.AdvanceFrames(1);
    EXPECT_EQ(panel->text->text(), "");
    EXPECT_EQ(LocalDBCtrl::GetInt("id"), 1);
    EXPECT_TRUE(LocalDBCtrl::HasKey(DebugLogger::ActivateDebugLogger));
}

TEST_F(DebugPanelTest, AMalformedSettingsFileLeavesReleaseDefaults) {
    // The set-up has already loaded valid settings with development on. The checks therefore show
    // that a failed load falls back to the defaults instead of keeping the earlier values.
    DevelopmentSettings::LoadFromFile(dir.Write("bad.json", "{ not json"));
    EXPECT_FALSE(DevelopmentSettings::development());
    EXPECT_FALSE(DevelopmentSettings::testAccount(1));
    EXPECT_TRUE(engineLog.Contains("开发设置文件有误"));
    DevelopmentSettings::LoadFromFile(dir.path() / "missing.json");
    EXPECT_FALSE(DevelopmentSettings::development());
}

TEST_F(DebugPanelTest, TheShippedPanelActsUnderTheDataFoldersDevelopmentFile) {
    // Drops the settings from the set-up, so that development can only come from the file written
    // next. That file lies in the test's folder because the default path follows the persistent
    // data path.
    DevelopmentSettings::Reset();
    dir.Write("development.json", R"({"development": true})");
    DevelopmentSettings::LoadFromFile(DevelopmentSettings::DefaultPath());
    ASSERT_TRUE(DevelopmentSettings::development());
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    const auto* original = engine::Resources::Load<engine::EntityTemplate>("3UI/DebugLogger");
    ASSERT_NE(original, nullptr);
    auto* panel = engine::Instantiate(*original)->GetComponent<DebugLogger>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->text);
    EXPECT_FALSE(panel->text->entity().activeSelf());
    panel->Switch(true);
    if (const auto& log = DLoger::Module()) log->L("开发行");
    world.AdvanceFrames(1);
    EXPECT_EQ(panel->text->text(), "\n开发行");
    EXPECT_TRUE(panel->text->entity().activeSelf());
}

TEST_F(DebugPanelTest, LogTextWritesAndAppends) {
    auto* e = world.CreateEntity("LogText");
    auto* lt = e->AddComponent<LogText>();
    lt->text = e->AddComponent<engine::Text>();
    LogText::Log("a");
    LogText::AddLog("b");
    LogText::LogAppend("c");
    // The first call replaces the text, the second adds a newline before its own, and the third
    // adds its text directly.
    EXPECT_EQ(lt->text->text(), "a\nbc");
}

class DeveloperComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::SetPersistentDataPath(dir.path().string()); }
    // The quit request is static, so one raised by a component here would otherwise still stand in
    // the next test.
    void TearDown() override { engine::Application::ClearQuitRequest(); }
    testsupport::TempDir dir;
    engine::World world;
    testsupport::LogCapture engineLog;
};

TEST_F(DeveloperComponentsTest, SafeTextCheckRefusesEveryListedCharacter) {
    EXPECT_TRUE(TestMySql::IsSafeStr("abcXYZ0129"));
    EXPECT_TRUE(TestMySql::IsSafeStr(""));
    for (const char* bad : {"it's", "a-b", "a|b", "a;b", "a,b", "a/b", "a(b", "a)b", "a[b", "a]b", "a}b", "a{b", "a%b",
                            "a*b", "a!b", "a@b"})
        EXPECT_FALSE(TestMySql::IsSafeStr(bad)) << bad;
    auto* e = world.CreateEntity("Check");
    // The entity stays inactive until the string is set, because the component checks it when it
    // wakes; the apostrophe makes it fail.
    e->SetActive(false);
    e->AddComponent<TestMySql>()->testString = "O'Brien";
    e->SetActive(true);
    EXPECT_TRUE(engineLog.Contains("字符串不安全"));
}

TEST_F(DeveloperComponentsTest, LevelStepZeroRunsThreeIdenticalPasses) {
    auto* a = world.CreateEntity("A");
    // Kept inactive so that the component doesn't run by itself; the steps are started by hand
    // below, once the values and the target are in place.
    a->SetActive(false);
    auto* b = world.CreateEntity("B");
    auto* attacker = a->AddComponent<ValueTest>();
    auto* defender = b->AddComponent<ValueTest>();
    attacker->damage = {30, 2, 0, 0};
    defender->hp = {100, 10, 0, 0};
    defender->armor = {50, 5, 0, 0};
    attacker->target = defender;
    attacker->RunAllSteps();
    std::vector<std::string> firstStep;
    bool in = false;
    // Collects the lines between the headings of level 0 and level 1, leaving out the separators.
    // The search for level 1 comes first, so that its heading ends the loop before it can be
    // collected.
    for (const auto& l : engineLog.lines) {
        if (l.text.find("当前等级：1") != std::string::npos) break;
        if (l.text.find("当前等级：0") != std::string::npos) in = true;
        else if (in && l.text.find("--------") == std::string::npos) firstStep.push_back(l.text);
    }
    // 100 hp, 30 damage behind 50 armour: 20 a hit, five hits, each pass alike.
    ASSERT_EQ(firstStep.size(), 18u);
    // The 18 lines are three passes of 6: a line with the starting values, then one for each of
    // the five hits. Equal passes mean that the target's health is put back to 100 before the next
    // one begins.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(firstStep[i], firstStep[i + 6]);
        EXPECT_EQ(firstStep[i], firstStep[i + 12]);
    }
    EXPECT_NE(firstStep[0].find("伤害：30 穿甲：0 暴击率：0 == 目标生命值：100 目标装甲：50"), std::string::npos);
    EXPECT_NE(firstStep[5].find("血量：20>0 装甲:50>50 伤害：20 共：5次"), std::string::npos);
}

TEST_F(DeveloperComponentsTest, TesterEndsTheApplicationOnStart) {
    world.CreateEntity("T")->AddComponent<Tester>();
    world.AdvanceFrames(1);
    EXPECT_TRUE(engine::Application::quitRequested());
}

class PhysicsTestComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::DebugDraw::Clear();
        // Gravity is static and one test sets it to zero, so the old value is kept here and put
        // back after each test.
        gravity = engine::Physics::gravity();
    }
    void TearDown() override {
        engine::Physics::SetGravity(gravity);
        engine::DebugDraw::Clear();
    }
    engine::Entity* Body(const engine::Vector3& position) {
        auto* e = world.CreateEntity("Body");
        e->transform().SetPosition(position);
        e->AddComponent<engine::BoxCollider>();
        e->AddComponent<engine::Rigidbody>();
        return e;
    }
    engine::Vector3 gravity;
    engine::World world;
};

TEST_F(PhysicsTestComponentTest, PushesItsBodyAlongItsForwardEveryStep) {
    // Without gravity the push is the only force acting, so the final speed can be worked out by
    // hand.
    engine::Physics::SetGravity(engine::Vector3::zero);
    auto* e = Body({0, 0, 0});
    e->transform().SetEulerAngles({0, 90, 0});  // forward is +x
    e->AddComponent<PhysicsTest>()->force = 2;
    world.AdvanceFrames(50, 0.02);  // one second at 2 N on 1 kg
    const auto v = e->GetComponent<engine::Rigidbody>()->velocity();
    // Speed is force over mass times time: 2 / 1 x 1 s = 2. A step of 0.02 s adds 0.04, so the
    // tolerance of 0.1 forgives a step or two more or less.
    EXPECT_NEAR(v.x, 2.0f, 0.1f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

TEST_F(PhysicsTestComponentTest, AGroundContactIsWhiteAsItBeginsGreenWhileItLastsAndBlackAsItEnds) {
    auto* ground = world.CreateEntity("Ground");
    ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    auto* e = Body({0, 1.2f, 0});
    e->AddComponent<PhysicsTest>()->force = 0;
    // 1.2 s lets the body fall onto the ground and come to rest, so the rays hold one beginning
    // and many lasting contacts. First and last are checked because the list is in the order of
    // drawing.
    world.AdvanceFrames(60, 0.02);
    const auto& rays = engine::DebugDraw::rays();
    ASSERT_FALSE(rays.empty());
    EXPECT_EQ(rays.front().color, engine::Color::white);
    EXPECT_GT(rays.front().direction.y, 0.9f) << "the ground's normal points up at the body";
    EXPECT_EQ(rays.back().color, engine::Color::green);
    // A copy is needed, since rays refers to the live list, which the next line empties.
    const std::vector<engine::DebugRay> lasting(rays.begin(), rays.end());
    engine::DebugDraw::Clear();
    // Lifting the body clear of the ground ends the contact without a collision of another kind.
    e->transform().SetPosition({0, 6, 0});
    world.AdvanceFrames(2, 0.02);
    ASSERT_FALSE(rays.empty());
    // Also keeps the unsigned subtraction below from wrapping around.
    ASSERT_LE(rays.size(), lasting.size());
    // drawn where the contact was last seen: the points of the last green set
    const size_t first = lasting.size() - rays.size();
    for (size_t i = 0; i < rays.size(); ++i) {
        EXPECT_EQ(rays[i].color, engine::Color::black);
        EXPECT_EQ(rays[i].start, lasting[first + i].start);
    }
}

// Calls the handler with hand-made collisions, so the normal can be chosen freely and no
// simulation is involved. Red needs a normal that points both back and down once it is turned into
// the body's own space: with a yaw of 180, a world z of 0.8 becomes -0.8 there and counts as back.
// Just -0.005 is too little.
TEST_F(PhysicsTestComponentTest, AContactThatPointsBackAndDownInTheBodysOwnSpaceIsRed) {
    auto* e = world.CreateEntity("Probe");
    auto* probe = e->AddComponent<PhysicsTest>();
    auto* mover = world.CreateEntity("Mover")->AddComponent<engine::Rigidbody>();
    struct Case {
        float yaw;
        engine::Vector3 normal;
        bool moving;  // the other collider has a body
        std::optional<engine::Color> color;
    };
    const Case cases[] = {
        {0, {0, 1, 0}, false, engine::Color::green},
        {0, {0, -0.6f, -0.8f}, false, engine::Color::red},
        {0, {0, -0.6f, -0.005f}, false, engine::Color::green},  // not back enough
        {0, {0, 0, -1}, false, engine::Color::green},           // back but level
        {180, {0, -0.6f, 0.8f}, false, engine::Color::red},     // back in the body's own space
        {0, {0, -0.6f, -0.8f}, true, std::nullopt},             // a moving collider draws nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.normal.x << "," << c.normal.y << "," << c.normal.z);
        engine::DebugDraw::Clear();
        e->transform().SetEulerAngles({0, c.yaw, 0});
        engine::Collision collision;
        // A collision with static ground leaves the rigidbody unset, which is how the handler
        // tells the two apart.
        if (c.moving) collision.rigidbody = mover;
        engine::ContactPoint contact;
        contact.point = {1, 2, 3};
        contact.normal = c.normal;
        collision.contacts.push_back(contact);
        probe->OnCollisionStay(collision);
        const auto& rays = engine::DebugDraw::rays();
        // An empty colour stands for the case in which no ray may be drawn.
        if (!c.color) {
            EXPECT_TRUE(rays.empty());
            continue;
        }
        ASSERT_EQ(rays.size(), 1u);
        EXPECT_EQ(rays[0].color, *c.color);
        EXPECT_EQ(rays[0].start, (engine::Vector3{1, 2, 3}));
    }
}

class TesterButtonsTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        // The base builds the network first and takes it down last. The preferences are reloaded
        // so that values cached by an earlier test don't reach the requests.
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
    }
    void TearDown() override {
        engine::Application::ClearQuitRequest();
        ClientNetworkTest::TearDown();
    }
};

TEST_F(TesterButtonsTest, EachButtonSendsItsRequestCallTimesTimes) {
    // Both modules are added before Start, so they are present when the client network comes up.
    modules->AddComponent<NetPlayerLoginModule>();
    modules->AddComponent<NetFreeSupplyModule>();
    Start();
    auto* tester = world.CreateEntity("Tester")->AddComponent<Tester>();
    tester->callTimes = 3;
    tester->Test1();
    tester->Test2();
    const auto sent = Sent();
    // Each button sends its request callTimes times within the call, so 3 and 3 make 6, in the
    // order in which the buttons were pressed.
    ASSERT_EQ(sent.size(), 6u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(sent[i].id, Msg::REGISTER);
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(sent[i].id, Msg::FREESUPPLY_REQUESTSUPPLY);
        EXPECT_EQ(sent[i].text, R"({"0":false})");
    }
}

// The same two presses without the modules: each button must notice that its module is absent and
// log a message of its own instead of failing.
TEST_F(TesterButtonsTest, WithoutTheModulesTheButtonsSayWhyAndSendNothing) {
    Start();
    auto* tester = world.CreateEntity("Tester")->AddComponent<Tester>();
    tester->Test1();
    tester->Test2();
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(logs.Contains("没有登录模块"));
    EXPECT_TRUE(logs.Contains("没有免费补给模块"));
}

}  // namespace
}  // namespace game
