/*
 * Follows an identity check from the device's request to the server's verdict, and the resulting
 * age band back to the device. The first test calls the number check directly; the others run a
 * server world and a device world together over loopback. A request carries a name and a number,
 * and the server answers with a state and, on refusal, an error code. On success it pushes the
 * band ahead of that answer, which the device keeps as antiadi_level. The fixture pins the
 * server's date, so the ages behind the bands do not move with the real calendar.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/antiaddiction/AntiAddictionController.h"
#include "account/antiaddiction/NetAntiAddictionModule.h"
#include "wire/connection/TNetworkManager.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalIdentityService.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackClient.h"
#include "tests/account/ServerAndDeviceFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Valid numbers of one district, by birth date; the server's day is 2026-12-30.
constexpr const char* kAdult = "110101199003071233";
constexpr const char* kTeen = "110101201205011239";   // 14
constexpr const char* kChild = "110101202001011231";  // 6
constexpr const char* kYoung = "110101201006151239";  // 16
// Digits 7 to 14 hold the birth date. Someone born on 2008-12-31 is still 17 on the server's day,
// while the next number, born on 2008-12-30, turns 18 on it. The pair pins the step from band 3 to
// band 4 to the day.
constexpr const char* kEighteenTomorrow = "110101200812311239";
constexpr const char* kEighteenToday = "110101200812301233";
constexpr const char* kName = "王小明";

// Takes the place of the service's clock. With the real date, the 14-year-old would in time move
// to another band and the tests would break.
DateTime ServerDay() { return sys_days(year(2026) / 12 / 30) + hours(9); }

TEST(IdentityNumberTest, TheBandComesFromTheBirthDateOfAValidNumber) {
    const year_month_day today = year(2026) / 12 / 30;
    // Level 0 means the number is refused. The valid rows give 1 at age 6, 2 at 14, 3 at 16 and
    // 17, and 4 from the eighteenth birthday on.
    struct Case {
        const char* number;
        int level;
    } cases[] = {
        {kAdult, 4},
        {kTeen, 2},
        {kChild, 1},
        {kYoung, 3},
        {kEighteenTomorrow, 3},
        {kEighteenToday, 4},
        {"11010119900307123x", 0},   // wrong check character
        {"110101199003071234", 0},   // wrong check character
        {"11010119900307123", 0},    // too short
        {"1101011990030712330", 0},  // too long
        {"11010119900a071233", 0},   // not a digit
        {"110101202701011232", 0},   // born in the future
        {"110101202302301232", 0},   // no such day
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(LocalIdentityService::LevelOfIdentityNumber(c.number, today), c.level);
    }
    // A lower-case check character is the same as the capital one.
    EXPECT_EQ(LocalIdentityService::LevelOfIdentityNumber("11010519491231002x", today), 4);
    EXPECT_EQ(LocalIdentityService::LevelOfIdentityNumber("11010519491231002X", today), 4);
}

// The local account server in one world and a logged-in device in another,
// over loopback, every log line on and captured.
class IdentityVerificationTest : public test::ServerAndDeviceTest {
protected:
    void SetUp() override {
        // Both sides read the shipped table list (the server to offer the
        // tables, the device to sync them).
        ServerAndDeviceTest::SetUp();
        // The log level is static, so the earlier one is kept for TearDown to put back.
        savedLevel = DLoger::logLevel();
        DLoger::SetCurrentLevel(LogLevel::Test);
        StartServer();
        // A fatal assertion inside StartServer returns from that function alone; without this
        // check the lines below would use a server that may not exist.
        if (HasFatalFailure()) return;
        {
            // The fixture keeps two worlds, so the server's is made current while its component is
            // looked up.
            engine::WorldScope scope(serverWorld);
            identity = server->entity().GetComponent<LocalIdentityService>();
            ASSERT_NE(identity, nullptr);
            // The date is fixed before the device starts, so no request can be judged by the real
            // day.
            identity->now = ServerDay;
        }
        StartDevice(phone);
        ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    }
    void TearDown() override {
        // The base shuts both sides down first, so their closing lines are still logged at the
        // test level.
        ServerAndDeviceTest::TearDown();
        DLoger::SetCurrentLevel(savedLevel);
    }

    // Sends a verification and waits for its answer; with the band the device
    // held when the answer came.
    struct Answer {
        JsonValue reply;
        // Unverified is 0, so -1 cannot be mistaken for a band.
        int levelWhenAnswered = -1;
    };
    // Sends the request inside the device's world, then steps frames until the callback has filled
    // the answer. The band is read within the callback itself, which is what lets a test tell
    // whether the push came before the reply. The result is empty when the module is missing or no
    // answer came within the pump's limit, so callers check it before use.
    std::optional<Answer> Verify(const std::string& name, const std::string& number) {
        std::optional<Answer> answer;
        OnDevice([&] {
            NetAntiAddictionModule* module = NetAntiAddictionModule::singleton(*device);
            if (!module) return;
            module->RequestVerify(name, number, [&](const JsonValue& reply) {
                answer = Answer{reply, PlayerData::Singleton().GetInt("antiadi_level")};
            });
        });
        PumpUntil([&] { return answer.has_value(); });
        return answer;
    }
    // Gives the band the device holds now; it stays 0 while no verification has succeeded.
    int DeviceLevel() {
        return OnDevice([] { return PlayerData::Singleton().GetInt("antiadi_level"); });
    }
    // Whether the text is in any file under the folder.
    static bool AnyFileHolds(const fs::path& folder, const std::string& text) {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && testsupport::ReadFileText(entry.path()).find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TempDir phone;
    // Belongs to the server's entity and is merely borrowed here.
    LocalIdentityService* identity = nullptr;
    LogLevel savedLevel = LogLevel::Error;
};

TEST_F(IdentityVerificationTest, AVerifiedPlayerHasItsBandPushedBeforeTheAwaitedSuccess) {
    const auto answer = Verify(kName, kTeen);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->reply.value("state", ""), "success");
    EXPECT_EQ(answer->levelWhenAnswered, 2) << "the band arrives first";

    std::vector<JsonValue> sent;
    // The body is JSON inside JSON: the outer object's "0" holds a string that is itself the
    // document, so it has to be parsed twice.
    for (const ReceivedMsg& m : server->received)
        if (m.id == Msg::ANTIADI_VERIFY)
            sent.push_back(JsonValue::parse(JsonValue::parse(m.text).at("0").get<std::string>()));
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [k, v] : sent[0].items()) keys.push_back(k);
    // Sorted keys would put "content" first; expecting "name" first checks that the document keeps
    // the order in which it was written.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "content"}));
    EXPECT_EQ(sent[0]["name"], kName);
    EXPECT_EQ(sent[0]["content"], kTeen);
}

TEST_F(IdentityVerificationTest, TheFormsConfirmButtonSendsWhatWasTypedAndTheAnswerClosesTheForm) {
    AntiAddictionController* rules = nullptr;
    engine::InputField* nameField = nullptr;
    engine::InputField* cidField = nullptr;
    OnDevice([&] {
        engine::Entity* root = device->CreateEntity("AntiAddiction");
        // The object stays inactive while views and fields are wired, so the controller is not
        // woken with empty references.
        root->SetActive(false);
        rules = root->AddComponent<AntiAddictionController>();
        rules->verifyView = device->CreateEntity("VerifyView", &root->transform())->AddComponent<BaseView>();
        rules->alertVerifySucceedView =
            device->CreateEntity("Succeeded", &root->transform())->AddComponent<AutoCloseView>();
        rules->alertVerifyFailedView = device->CreateEntity("Failed", &root->transform())->AddComponent<BaseView>();
        // Both alerts start hidden; otherwise the waits below, which look at activeSelf, would
        // pass at once without an answer.
        rules->alertVerifySucceedView->entity().SetActive(false);
        rules->alertVerifyFailedView->entity().SetActive(false);
        nameField =
            device->CreateEntity("Name", &rules->verifyView->entity().transform())->AddComponent<engine::InputField>();
        cidField =
            device->CreateEntity("Cid", &rules->verifyView->entity().transform())->AddComponent<engine::InputField>();
        rules->nameInputField = nameField;
        rules->cidInputField = cidField;
        root->SetActive(true);
        nameField->SetText(kName);
        // The check character is wrong, so the server refuses this number and the failure alert
        // opens.
        cidField->SetText("11010119900307123x");
        rules->OnVerifyView_ConfirmButtonClick();
    });
    ASSERT_TRUE(PumpUntil([&] { return rules->alertVerifyFailedView->entity().activeSelf(); }));
    EXPECT_TRUE(rules->verifyView->entity().activeSelf()) << "open for another try";
    OnDevice([&] {
        // The name typed for the first try is left in its field, so only the number changes. This
        // one belongs to a 16-year-old, which gives band 3.
        cidField->SetText(kYoung);
        rules->OnVerifyView_ConfirmButtonClick();
    });
    ASSERT_TRUE(PumpUntil([&] { return rules->alertVerifySucceedView->entity().activeSelf(); }));
    EXPECT_FALSE(rules->verifyView->entity().activeSelf());
    EXPECT_EQ(DeviceLevel(), 3);
    // Both clicks reached the server; the form does not hold back the number it was given first.
    EXPECT_EQ(server->Count(Msg::ANTIADI_VERIFY), 2);
    EXPECT_EQ(nameField->text(), "");
}

TEST_F(IdentityVerificationTest, AskingAgainBeforeTheAnswerLeavesOnlyTheNewerWaitingQuietly) {
    std::vector<std::string> answered;
    OnDevice([&] {
        NetAntiAddictionModule* module = NetAntiAddictionModule::singleton(*device);
        // This number is bad and the next one good, so the two answers differ: "failed", then
        // "success". Seeing "failed" in the newer callback shows which answer it received.
        module->RequestVerify(kName, "110101199003071234", [&](const JsonValue&) { answered.push_back("first"); });
        module->RequestVerify(kName, kAdult, [&](const JsonValue& r) { answered.push_back(r.value("state", "")); });
    });
    ASSERT_TRUE(PumpUntil([&] { return !answered.empty() && server->Count(Msg::ANTIADI_VERIFY) == 2; }));
    // The second answer may still be on its way. These frames let it arrive, to show that an
    // answer nobody waits for causes neither a callback nor an error line.
    for (int i = 0; i < 30; ++i) Frame();
    // Answers carry no request of their own: the first one is taken by the
    // newer wait, and the earlier callback never runs.
    EXPECT_EQ(answered, std::vector<std::string>{"failed"});
    for (const auto& line : logs.lines) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(IdentityVerificationTest, TheNameAndTheNumberAreNeverLoggedNorStored) {
    ASSERT_TRUE(Verify(kName, kAdult));
    ASSERT_EQ(DeviceLevel(), 4);
    ASSERT_TRUE(Verify("李四", "110101199003071234"));  // refused, yet logged nowhere either
    // Forces the device's stored values out to disk, so that the file search below looks at
    // everything it would keep.
    OnDevice([] { LocalDBCtrl::Save(); });
    // An empty log would make the searches below pass without proving anything.
    EXPECT_FALSE(logs.lines.empty());
    // The last entry is the middle part of both numbers, so a line or file that hid just the ends
    // of a number would be caught too.
    for (const char* secret : {kName, kAdult, "李四", "110101199003071234", "1990030712"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(logs.Contains(secret));
        EXPECT_FALSE(AnyFileHolds(phone.path(), secret)) << "the device keeps neither";
        EXPECT_FALSE(AnyFileHolds(serverDir.path(), secret)) << "the server keeps the band only";
    }
}

// What the server refuses, each with its code, the band left unverified.
TEST_F(IdentityVerificationTest, TheServerRefusesBadInputAndASecondIdentity) {
    struct Case {
        const char* what;
        std::string name, number;
        int errorCode;
    } cases[] = {
        {"empty name", "", kAdult, LocalIdentityService::kBadName},
        {"control character in the name", "王\n明", kAdult, LocalIdentityService::kBadName},
        {"overlong name", std::string(65, 'a'), kAdult, LocalIdentityService::kBadName},
        {"bad check character", kName, "110101199003071234", LocalIdentityService::kBadIdentityNumber},
        {"born tomorrow", kName, "110101202701011232", LocalIdentityService::kBadIdentityNumber},
        {"empty number", kName, "", LocalIdentityService::kBadIdentityNumber},
    };
    // The cases share one login and run in turn, which also shows that a refusal does not block
    // the next attempt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = Verify(c.name, c.number);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->reply.value("state", ""), "failed");
        EXPECT_EQ(answer->reply.value("error_code", 0), c.errorCode);
        // A refusal must leave the band at 0, or a bad request could lift or set a limit.
        EXPECT_EQ(DeviceLevel(), 0);
    }
    // The first success settles band 1. The adult number that follows is valid in itself, so its
    // refusal comes from the earlier verification and not from the input.
    ASSERT_EQ(Verify(kName, kChild)->reply.value("state", ""), "success");
    const auto again = Verify(kName, kAdult);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->reply.value("error_code", 0), LocalIdentityService::kAlreadyVerified);
    EXPECT_EQ(DeviceLevel(), 1) << "a minor cannot verify again as an adult";
}

TEST_F(IdentityVerificationTest, AConnectionThatNeverLoggedInIsRefused) {
    // A bare socket client that connects but sends no login message.
    test::LoopbackClient stranger(static_cast<uint16_t>(server->BoundPort()));
    ASSERT_TRUE(stranger.connected());
    // One proper request, one whose argument text holds an array, and one whose argument is a
    // number. The odd shapes check that unexpected input does not bring the handler down before a
    // login.
    const std::string bodies[] = {
        BaseConn::BuildArgText(JsonValue{{"name", kName}, {"content", kAdult}}),
        BaseConn::BuildArgText(std::string("[1, 2]")),
        R"({"0": 5})",
    };
    for (const std::string& body : bodies) stranger.Send(test::Frame(BuildBody(Msg::ANTIADI_VERIFY, body)));
    // Decodes the whole received stream anew on each call and keeps the verification answers, so
    // it can be asked again as more bytes come in.
    auto replies = [&] {
        std::vector<JsonValue> out;
        for (const test::WireMsg& m : test::DecodeFrames(stranger.received))
            if (m.id == Msg::ANTIADI_VERIFY)
                out.push_back(JsonValue::parse(JsonValue::parse(m.text).at("0").get<std::string>()));
        return out;
    };
    ASSERT_TRUE(PumpUntil([&] {
        // The stranger belongs to neither world, so stepping frames does not read its socket.
        stranger.Poll();
        return replies().size() >= 2;
    }));
    // Two answers are enough to go on, but a third may follow; the extra frames collect it so that
    // it is checked as well.
    for (int i = 0; i < 30; ++i) {
        Frame();
        stranger.Poll();
    }
    for (const JsonValue& r : replies()) {
        EXPECT_EQ(r.value("state", ""), "failed");
        EXPECT_EQ(r.value("error_code", 0), LocalIdentityService::kNotLoggedIn);
    }
    // Being refused does not cost the stranger its connection.
    EXPECT_FALSE(stranger.closed());
    EXPECT_FALSE(logs.Contains(kAdult));
}

}  // namespace
}  // namespace game
