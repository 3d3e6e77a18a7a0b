/*
 * Runs the game's local settings store against throwaway folders and pins what callers may rely
 * on: the default of a missing key, which reads also store something, how bad values fall back,
 * and how credentials and player documents reach the disk. The store, its preferences, the data
 * path and the resource root are all reached through static calls, so the fixture points them at
 * empty folders before a test. Tests that care about the file save and reload in between.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "framework/core/LocalDBCtrl.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::PlayerPrefs;
using game::LocalDBCtrl;
using game::LocalDBProperty;
using game::TankType;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string RawFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A fresh installation: an empty data folder and a resource root of its own.
class LocalStore : public ::testing::Test {
protected:
    // The data path must be set before Reload, which reads the preferences found there; an empty
    // folder thus clears what an earlier test left in memory.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        PlayerPrefs::Reload();
        engine::Resources::SetRoot(resources_.path());
    }
    void TearDown() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
    }
    // As the next run of the app would find it.
    void Restart() {
        // Save has to come first, because Reload replaces the values in memory with those in the
        // file.
        LocalDBCtrl::Save();
        PlayerPrefs::Reload();
    }
    std::string PrefsFileText() const { return RawFile(data_.path() / "prefs.json"); }

    testsupport::TempDir data_;
    testsupport::TempDir resources_;
};

}  // namespace

TEST_F(LocalStore, BooleansAreOneAndZeroAndOnlyOneIsTrue) {
    LocalDBCtrl::SetBool("flag", true);
    EXPECT_EQ(LocalDBCtrl::GetInt("flag"), 1);
    EXPECT_TRUE(LocalDBCtrl::GetBool("flag"));
    LocalDBCtrl::SetBool("flag", false);
    EXPECT_EQ(LocalDBCtrl::GetInt("flag"), 0);
    // The stored number is compared with 1 and not with zero, so 2 reads as false.
    LocalDBCtrl::SetInt("two", 2);
    EXPECT_FALSE(LocalDBCtrl::GetBool("two"));
    LocalDBCtrl::SetString("text", "1");
    EXPECT_FALSE(LocalDBCtrl::GetBool("text"));  // another type reads as 0
    EXPECT_FALSE(LocalDBCtrl::GetBool("missing"));
}

TEST_F(LocalStore, NamedSettingsHaveTheirDefaultsAndWriteOnlyWhereTheyShould) {
    struct Case {
        std::string_view key;
        std::function<std::string()> read;  // the accessor's answer as text
        std::string fresh;                  // on a fresh installation
        bool writes;                        // whether that first read stores it
    };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    const Case cases[] = {
        {LocalDBCtrl::strIsFirstTimeOpen, [&] { return b(LocalDBCtrl::GetIsFirstTimeOpenGame()); }, "true", true},
        {LocalDBCtrl::strSoundOpen, [&] { return b(LocalDBCtrl::GetSoundOpen()); }, "true", true},
        {LocalDBCtrl::strBgMusicOpen, [&] { return b(LocalDBCtrl::GetBGMusicOpen()); }, "true", true},
        {LocalDBCtrl::strQualityLevel, [] { return std::to_string(LocalDBCtrl::GetQualityLevel()); }, "2", true},
        {LocalDBCtrl::strExpertModeLevel, [] { return std::to_string(LocalDBCtrl::GetExpertModeLevel()); }, "0", true},
        {LocalDBCtrl::strHasRate, [&] { return b(LocalDBCtrl::GetHasRate()); }, "false", false},
        {LocalDBCtrl::strBackMoveMode, [&] { return b(LocalDBCtrl::GetBackMoveMode()); }, "false", false},
        {LocalDBCtrl::strNickName, [] { return LocalDBCtrl::GetNickName(); }, "", false},
        {LocalDBCtrl::strSelectedTankType,
         [] { return std::to_string(static_cast<int>(LocalDBCtrl::GetSelectedTankType())); }, "1", false},
        {"KongFuTankSelectedShell",
         [] { return std::to_string(LocalDBCtrl::GetTankSelectedShellID(TankType::KongFuTank)); }, "-1", false},
        {LocalDBCtrl::noticeVersion, [] { return std::to_string(LocalDBCtrl::GetNoticeVersion()); }, "-1", false},
        {LocalDBCtrl::noticeContent, [] { return LocalDBCtrl::GetNoticeContent(); }, "当前公告为空", false},
        {LocalDBCtrl::strGameInfoVersion, [] { return LocalDBCtrl::GetGameInfoVersion(); }, "-1", true},
        {LocalDBCtrl::strQuestPropertyVersion, [] { return LocalDBCtrl::GetQuestPropertyVersion(); }, "-1", true},
        {"quest_key", [] { return LocalDBCtrl::GetQuestValue("quest_key"); }, "", false},
    };
    // The read comes before HasKey because that first read is what may create the key.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_EQ(c.read(), c.fresh);
        EXPECT_EQ(LocalDBCtrl::HasKey(c.key), c.writes);
    }
    // The value stored need not be the value returned: the first-open read answers true and leaves
    // 0 for the next one, while the quality level stores the same 2 it returned.
    EXPECT_EQ(LocalDBCtrl::GetInt(LocalDBCtrl::strIsFirstTimeOpen), 0);
    EXPECT_EQ(LocalDBCtrl::GetInt(LocalDBCtrl::strQualityLevel), 2);
    EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strGameInfoVersion), "-1");
}

TEST_F(LocalStore, NamedSettingsReadBackWhatWasSet) {
    // Each value differs from its fresh default, for example quality 0 against 2 and expert level
    // 3 against 0, so a setting lost in the restart cannot pass by falling back.
    LocalDBCtrl::SetSoundOpen(false);
    LocalDBCtrl::SetBGMusicOpen(false);
    LocalDBCtrl::SetQualityLevel(0);
    LocalDBCtrl::SetExpertModeLevel(3);
    LocalDBCtrl::SetHasRate();
    LocalDBCtrl::SetBackMoveMode(true);
    LocalDBCtrl::SetNickName("坦克手");
    LocalDBCtrl::SetSelectedTankType(TankType::SpaceTank);
    LocalDBCtrl::SetTankSelectedShell(TankType::KongFuTank, 7300);
    LocalDBCtrl::SetNoticeVersion(4);
    LocalDBCtrl::SetNoticeContent("维护公告");
    LocalDBCtrl::SetGameInfoVersion("7");
    LocalDBCtrl::SetQuestPropertyVersion("8");
    LocalDBCtrl::SetQuestValue("q", "v");
    Restart();

    EXPECT_FALSE(LocalDBCtrl::GetSoundOpen());
    EXPECT_FALSE(LocalDBCtrl::GetBGMusicOpen());
    EXPECT_EQ(LocalDBCtrl::GetQualityLevel(), 0);
    EXPECT_EQ(LocalDBCtrl::GetExpertModeLevel(), 3);
    EXPECT_TRUE(LocalDBCtrl::GetHasRate());
    EXPECT_TRUE(LocalDBCtrl::GetBackMoveMode());
    EXPECT_EQ(LocalDBCtrl::GetNickName(), "坦克手");
    EXPECT_EQ(LocalDBCtrl::GetSelectedTankType(), TankType::SpaceTank);
    // The key is the tank type's name followed by SelectedShell, so the choice is kept per tank:
    // E1 still answers -1 after KongFuTank got 7300.
    EXPECT_EQ(LocalDBCtrl::GetInt("KongFuTankSelectedShell"), 7300);
    EXPECT_EQ(LocalDBCtrl::GetTankSelectedShellID(TankType::KongFuTank), 7300);
    EXPECT_EQ(LocalDBCtrl::GetTankSelectedShellID(TankType::E1), -1);
    EXPECT_EQ(LocalDBCtrl::GetNoticeVersion(), 4);
    EXPECT_EQ(LocalDBCtrl::GetNoticeContent(), "维护公告");
    EXPECT_EQ(LocalDBCtrl::GetGameInfoVersion(), "7");
    EXPECT_EQ(LocalDBCtrl::GetQuestPropertyVersion(), "8");
    EXPECT_EQ(LocalDBCtrl::GetQuestValue("q"), "v");
}

TEST_F(LocalStore, FirstOpenIsTrueOncePerInstallation) {
    EXPECT_TRUE(LocalDBCtrl::GetIsFirstTimeOpenGame());
    // The first read has already stored its 0, so the answer changes within the same run, before
    // any restart.
    EXPECT_FALSE(LocalDBCtrl::GetIsFirstTimeOpenGame());
    Restart();
    EXPECT_FALSE(LocalDBCtrl::GetIsFirstTimeOpenGame());  // the stored 0 still means "opened before"
    LocalDBCtrl::DeleteAll();
    EXPECT_TRUE(LocalDBCtrl::GetIsFirstTimeOpenGame());
}

TEST_F(LocalStore, AStoredValueThatIsNoTankTypeFallsBackToE1WithAnError) {
    const testsupport::LogCapture log;
    LocalDBCtrl::SetInt(LocalDBCtrl::strSelectedTankType, 999);
    EXPECT_EQ(LocalDBCtrl::GetSelectedTankType(), TankType::E1);
    EXPECT_TRUE(log.Contains("本地选中的坦克类型无效：999"));
    EXPECT_EQ(LocalDBCtrl::GetInt(LocalDBCtrl::strSelectedTankType), 999);  // left for a later version to read
}

TEST_F(LocalStore, APropertyReadsItsKeyOnce) {
    LocalDBProperty fixedJoystick("FixedJoyStickMode", false);
    LocalDBProperty hitFx("BeHitFXProperty", true);
    EXPECT_FALSE(fixedJoystick.V());
    EXPECT_EQ(LocalDBCtrl::GetInt("FixedJoyStickMode"), 0);  // the default is stored
    EXPECT_TRUE(hitFx.V());
    // This write goes around the property, which took its value at the V() above and does not look
    // again. Code that holds a property has to change it through SetV, which updates both the
    // store and the cached value.
    LocalDBCtrl::SetBool("BeHitFXProperty", false);
    EXPECT_TRUE(hitFx.V());  // cached
    fixedJoystick.SetV(true);
    EXPECT_TRUE(LocalDBCtrl::GetBool("FixedJoyStickMode"));
    EXPECT_TRUE(fixedJoystick.V());
}

TEST_F(LocalStore, CredentialsAreNeverStoredInTheClear) {
    // A secret can get in under a credential key or as a field inside a player document, which is
    // stored as one string; both ways are covered.
    LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "server-issued-secret");
    LocalDBCtrl::SetString(LocalDBCtrl::strAccountPW, "my-password");
    LocalDBCtrl::SetPlayerData("1000", R"({"id":1000,"account_pw":"doc-password"})");
    LocalDBCtrl::SetString("NickName", "visible");
    Restart();

    const std::string file = PrefsFileText();
    // An ordinary value must be found first. Otherwise a missing or empty file would let the
    // searches below succeed without proving anything.
    EXPECT_NE(file.find("visible"), std::string::npos);
    for (const char* secret : {"server-issued-secret", "my-password", "doc-password"}) {
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    }
    EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strPPW), "server-issued-secret");
    EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strAccountPW), "my-password");
    EXPECT_EQ(nlohmann::json::parse(LocalDBCtrl::GetPlayerData("1000", "", ""))["account_pw"], "doc-password");
}

TEST_F(LocalStore, APlainCredentialFromAnEarlierVersionIsReadAndSealed) {
    LocalDBCtrl::Save();  // the backend exists, so its keys are protected
    // Written straight to disk in the file's own layout, where each value sits under the name of
    // its type, so the credential gets there without passing through the store.
    data_.Write("prefs.json", R"({"format":1,"values":{"ppw":{"string":"old-plain"},"NickName":{"string":"n"}}})");
    PlayerPrefs::Reload();
    EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strPPW), "old-plain");
    // The save inside Restart writes the old entry in sealed form, and the last check reads that
    // form back.
    Restart();
    EXPECT_EQ(PrefsFileText().find("old-plain"), std::string::npos);
    EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strPPW), "old-plain");
}

TEST_F(LocalStore, AnOfflinePlayerStartsFromTheShippedDocument) {
    resources_.Write("1Data/PLAYER_DATA.txt", R"({"id":0,"nickname":"新玩家","coin":100})");
    const std::string first = LocalDBCtrl::GetPlayerData("42", "acc", "pw");
    // An ordered_json keeps the fields in the order of the text, so the dump also pins their
    // places: id changes from 0 to 42 where it stood, and the two account fields are appended at
    // the end.
    const auto doc = nlohmann::ordered_json::parse(first);
    EXPECT_EQ(doc.dump(), R"({"id":42,"nickname":"新玩家","coin":100,"account_id":"acc","account_pw":"pw"})");
    EXPECT_EQ(LocalDBCtrl::GetString("42"), first);  // a new document is stored

    // Once the player has a stored document the shipped one plays no part: its nickname does not
    // come back.
    LocalDBCtrl::SetPlayerData("42", R"({"id":42,"coin":5})");
    EXPECT_EQ(LocalDBCtrl::GetPlayerData("42", "", "pw"), R"({"id":42,"coin":5})");  // both or neither
    EXPECT_EQ(LocalDBCtrl::GetString("42"), R"({"id":42,"coin":5})");                // a stored one is not rewritten
}

TEST_F(LocalStore, ABrokenPlayerDocumentIsLoggedAndKept) {
    resources_.Write("1Data/PLAYER_DATA.txt", R"({"id":0})");
    const testsupport::LogCapture log;
    LocalDBCtrl::SetPlayerData("7", "{broken");
    // Unreadable text falls back to the shipped document with the id set to 7. Unlike a new
    // player's document this result is not stored, so the broken text is still there afterwards.
    EXPECT_EQ(LocalDBCtrl::GetPlayerData("7", "", ""), R"({"id":7})");
    EXPECT_TRUE(log.Contains("本地玩家数据解析失败：7"));
    EXPECT_EQ(LocalDBCtrl::GetString("7"), "{broken");

    // The player id is also the number written into the document, so an id that is not a number
    // gives an empty answer, an error line and no new key.
    EXPECT_EQ(LocalDBCtrl::GetPlayerData("x7", "", ""), "");
    EXPECT_TRUE(log.Contains("玩家ID不是数字：x7"));
    EXPECT_FALSE(LocalDBCtrl::HasKey("x7"));
}

TEST_F(LocalStore, WithoutTheShippedDocumentNothingIsStored) {
    const testsupport::LogCapture log;
    EXPECT_EQ(LocalDBCtrl::GetPlayerData("5", "", ""), "");
    EXPECT_TRUE(log.Contains("资源加载内容出错：1Data/PLAYER_DATA"));
    // No empty entry may be left under the id, where it could be taken for a stored document.
    EXPECT_FALSE(LocalDBCtrl::HasKey("5"));
}
