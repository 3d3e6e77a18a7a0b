/*
 * Drives the registration and free-supply modules and reads back what they hand to the recording
 * client. SetUp pins the app and device values the registration document is built from, adds both
 * modules and only then starts the network object. Tests call a module, then inspect Sent(), the
 * log or the stored preferences. The application and system values are process-wide, so TearDown
 * puts them back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <string>
#include <vector>

#include "account/channel/MarketChannel.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/app/SystemInfo.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

using engine::Application;
using engine::SystemInfo;

// The login and free-supply modules on a client network object that records
// what it sends, the device reporting fixed values.
class RegisterAndFreeSupplyTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        // Must run before the setters below. The values fill Saved in the order its members are
        // declared, so the two lists have to change together.
        saved = {Application::version(), Application::buildGUID(), Application::platform(), Application::installMode(),
                 Application::systemLanguage()};
        Application::SetVersion("1.4.2");
        Application::SetBuildGUID("guid-1");
        Application::SetPlatform(engine::RuntimePlatform::Android);
        Application::SetInstallMode(engine::ApplicationInstallMode::Store);
        Application::SetSystemLanguage(engine::SystemLanguage::Chinese);
        MarketChannel::SetCurrentChannel(world, MarketChannelType::XiaoMi);
        // 23 characters, three more than the registration keeps, so the clamp is visible in the
        // sent udid.
        SystemInfo::SetDeviceUniqueIdentifier("0123456789abcdefghijXYZ");
        SystemInfo::SetDeviceModel("模型");
        SystemInfo::SetDeviceName("phone");
        SystemInfo::SetOperatingSystem("Android OS 13 / API-33 (TQ3A)");
        SystemInfo::SetSystemMemorySize(5734);
        login = modules->AddComponent<NetPlayerLoginModule>();
        supply = modules->AddComponent<NetFreeSupplyModule>();
        Start();
    }
    void TearDown() override {
        // A test may have left a lambda here that refers to its own local variables, which are
        // gone by now.
        NetPlayerLoginModule::openWaitViewForMsg(world) = nullptr;
        Application::SetVersion(saved.version);
        Application::SetBuildGUID(saved.guid);
        Application::SetPlatform(saved.platform);
        Application::SetInstallMode(saved.mode);
        Application::SetSystemLanguage(saved.language);
        SystemInfo::SetDeviceUniqueIdentifier("");
        SystemInfo::SetDeviceModel("");
        SystemInfo::SetDeviceName("");
        SystemInfo::SetOperatingSystem("");
        SystemInfo::SetSystemMemorySize(-1);
        ClientNetworkTest::TearDown();
    }

    // The document a registration carried in position "0".
    JsonValue SentDocument(size_t i) {
        // Two parses are needed: the sent text is an object whose "0" is a string, and that string
        // is itself a JSON document. A missing message or key throws and does not yield an empty
        // document.
        const auto sent = Sent();
        const auto args = JsonValue::parse(sent.at(i).text);
        return JsonValue::parse(args.at("0").get<std::string>());
    }

    struct Saved {
        std::string version, guid;
        engine::RuntimePlatform platform;
        engine::ApplicationInstallMode mode;
        engine::SystemLanguage language;
    } saved;
    NetPlayerLoginModule* login = nullptr;
    NetFreeSupplyModule* supply = nullptr;
};

TEST_F(RegisterAndFreeSupplyTest, RegistrationSendsTheDeviceDescriptionInItsOrder) {
    ASSERT_EQ(NetPlayerLoginModule::Instance(world), login);
    login->Register();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, Msg::REGISTER);
    const JsonValue doc = SentDocument(0);
    std::vector<std::string> keys;
    // The keys are compared as a sequence, so the document has to keep insertion order. Sorting
    // them or moving a field breaks this test.
    for (const auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "market_channel", "time_zone", "language_id", "platform",
                                              "install_mode", "build_guid", "udid", "device_model", "device_name",
                                              "operating_system", "system_memory_size", "local_random"}));
    EXPECT_EQ(doc["version"], "1.4.2");
    EXPECT_EQ(doc["market_channel"], "XiaoMi");
    // The value depends on the zone of the machine running the test, so only its type is checked
    // here.
    EXPECT_TRUE(doc["time_zone"].is_number_integer());
    // The language travels as a number, while platform and install mode below travel as their
    // names.
    EXPECT_EQ(doc["language_id"], 6);
    EXPECT_EQ(doc["platform"], std::string(engine::ToString(engine::RuntimePlatform::Android)));
    EXPECT_EQ(doc["install_mode"], std::string(engine::ToString(engine::ApplicationInstallMode::Store)));
    EXPECT_EQ(doc["build_guid"], "guid-1");
    EXPECT_EQ(doc["udid"], "0123456789abcdefghij") << "clamped to 20";
    EXPECT_EQ(doc["device_model"], "模型");
    // The first 20 characters of "Android OS 13 / API-33 (TQ3A)" end right after the hyphen.
    EXPECT_EQ(doc["operating_system"], "Android OS 13 / API-");
    // The memory size is set as an integer but sent as text.
    EXPECT_EQ(doc["system_memory_size"], "5734");
    EXPECT_TRUE(logs.Contains("发送注册请求"));
}

TEST_F(RegisterAndFreeSupplyTest, TheInstallationTagIsMadeOnceAndKept) {
    login->Register();
    login->Register();
    const std::string tag = SentDocument(0)["local_random"];
    EXPECT_EQ(tag.size(), 8u);
    for (char c : tag) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << tag;
    EXPECT_EQ(SentDocument(1)["local_random"], tag);
    // Reads the preferences again from storage, so a tag held only in memory would be lost and the
    // next check would fail.
    engine::PlayerPrefs::Reload();
    EXPECT_EQ(LocalDBCtrl::GetString("local_random"), tag) << "stored at once, not only at the next save";
}

TEST_F(RegisterAndFreeSupplyTest, RegistrationAsksTheWaitingViewForTheLoginReplyBeforeSending) {
    std::vector<std::string> order;
    // Stands in for the waiting view and notes the id it is asked to wait for. That id is the
    // login's, 1, although the message sent is the registration, 3: the wait ends with the login
    // reply.
    NetPlayerLoginModule::openWaitViewForMsg(world) = [&](uint16_t id) {
        order.push_back("wait " + std::to_string(id));
    };
    // The subscription is held in a variable so that it is still alive when Register sends.
    auto sub = client->onSendMsg.Subscribe([&](uint16_t id) { order.push_back("send " + std::to_string(id)); });
    login->Register();
    EXPECT_EQ(order, (std::vector<std::string>{"wait 1", "send 3"}));
}

TEST_F(RegisterAndFreeSupplyTest, FreeSupplySendsItsFlag) {
    ASSERT_EQ(NetFreeSupplyModule::Instance(world), supply);
    supply->RequestFreeSupply(false);
    supply->RequestFreeSupply(true);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, Msg::FREESUPPLY_REQUESTSUPPLY);
    EXPECT_EQ(sent[0].text, R"({"0":false})");
    EXPECT_EQ(sent[1].text, R"({"0":true})");
    EXPECT_EQ(logs.Count("请求免费补给"), 2);
    EXPECT_TRUE(logs.AllAt("请求免费补给", LogLevel::Detail));
}

// Length is counted in UTF-16 units, not bytes. The 21 Chinese characters take 63 bytes in UTF-8
// but 21 units, so just one is dropped. An emoji counts two: after 19 digits it would end at 21
// and goes entirely, after 18 it ends at exactly 20 and stays, and only the x is cut.
TEST(DeviceDescription, ClampKeepsWholeCodePointsWithinTwentyUnits) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"short", "short"},
        {"01234567890123456789", "01234567890123456789"},
        {"012345678901234567890", "01234567890123456789"},
        {"一二三四五六七八九十一二三四五六七八九十一", "一二三四五六七八九十一二三四五六七八九十"},
        // a pair that would take units 20 and 21 is left out whole
        {"0123456789012345678\xF0\x9F\x98\x80", "0123456789012345678"},
        {"012345678901234567\xF0\x9F\x98\x80x", "012345678901234567\xF0\x9F\x98\x80"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NetPlayerLoginModule::ClampString(c.in, 20), c.out) << c.in;
}

TEST_F(RegisterAndFreeSupplyTest, TimeZoneIsTheSignedWholeHoursOfTheOffset) {
    struct Case {
        const char* tz;
        int hours;
    };
    // In a POSIX TZ string the sign is reversed: CST-8 lies eight hours ahead of UTC and gives 8.
    // Half hours are cut toward zero, so IST-5:30 gives 5 and NST3:30 gives -3, where rounding
    // down would give -4.
    const Case cases[] = {{"UTC0", 0}, {"CST-8", 8}, {"EST5", -5}, {"IST-5:30", 5}, {"NST3:30", -3}};
    for (const auto& c : cases) {
        {
            testsupport::ScopedEnv tz("TZ", c.tz);
            EXPECT_EQ(NetPlayerLoginModule::GetRegistLoginBasicInfo(world)["time_zone"], c.hours) << c.tz;
        }
        // Called after the inner block has ended the TZ override, so the C library takes up the
        // outer zone again and does not keep the case's one.
        tzset();
    }
}

}  // namespace
}  // namespace game
