/*
 * Checks PlayerPrefs against real files in a temporary folder, with Reload standing in for a
 * restart: it replaces the values in memory by those on disk. The base fixture sets up the folder
 * and records log messages, and a derived one marks two keys as protected so that their strings
 * are sealed on disk. Tests write through the store or straight into its files, reload, then look
 * at the values, the files and the logged errors. The last group makes AtomicFile stop partway
 * through a save to see which store survives.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/AtomicFile.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"

using engine::Application;
using engine::AtomicFile;
using engine::Debug;
using engine::LogType;
using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {
// The tests that use these need only that the two keys differ.
constexpr const char* KEY_A = "0000000000000000000000000000000000000000000000000000000000000001";
constexpr const char* KEY_B = "0000000000000000000000000000000000000000000000000000000000000002";

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // following Reload sees all the bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh data folder per test, the store read from it, and the log kept.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("GAME_DEVICE_KEY");
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        Application::SetPersistentDataPath(folder_.string());
        Debug::SetConsoleEnabled(false);
        // Subscribed before the Reload below so that messages from loading are recorded too. Every
        // message goes to allLogs_, and errors also go to errors_.
        logs_ =
            Debug::logMessageReceived().Subscribe([this](const std::string& message, const std::string&, LogType type) {
                allLogs_ += message + "\n";
                if (type == LogType::Error) errors_.push_back(message);
            });
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        ::unsetenv("GAME_DEVICE_KEY");
        // The crash setting, the environment variable and the console switch belong to the
        // process, not the fixture, so they are put back for the next test.
        AtomicFile::SimulateCrashAfter(std::nullopt);
        Debug::SetConsoleEnabled(true);
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path file() const { return folder_ / "prefs.json"; }

    fs::path folder_;
    std::string allLogs_;
    std::vector<std::string> errors_;
    // Declared last and so destroyed first, before the strings that its callback writes to.
    engine::Subscription logs_;
};

// The protection marks outlast Reload: the tests reload and save again without repeating them.
class PlayerPrefsProtected : public PlayerPrefsTest {
protected:
    void SetUp() override {
        PlayerPrefsTest::SetUp();
        PlayerPrefs::ProtectKey("ppw");
        PlayerPrefs::ProtectKey("account_pw");
    }
};

using PlayerPrefsInterruptedSave = PlayerPrefsTest;
}  // namespace

// store

TEST_F(PlayerPrefsTest, ValuesSurviveSaveAndRestart) {
    // The zero byte is appended as a char because a C string literal would end at it when
    // converted to std::string.
    const std::string awkward = std::string("quote \" backslash \\ newline \n tab \t zero ") + '\0' + " 坦克大战 🚀";
    PlayerPrefs::SetInt("int.max", std::numeric_limits<int>::max());
    PlayerPrefs::SetInt("int.min", std::numeric_limits<int>::min());
    PlayerPrefs::SetFloat("float.third", 1.0f / 3.0f);
    PlayerPrefs::SetFloat("float.tiny", std::numeric_limits<float>::denorm_min());
    // JSON has no number for infinity or NaN, so these two show that the file format can carry
    // them anyway.
    PlayerPrefs::SetFloat("float.inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("text", awkward);
    PlayerPrefs::SetString("名字 \"key\"\n", "值");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("int.max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetInt("int.min"), std::numeric_limits<int>::min());
    // Compared exactly, since a save must not round: a third and the smallest denormal both have
    // to return as the same float.
    EXPECT_EQ(PlayerPrefs::GetFloat("float.third"), 1.0f / 3.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("float.tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetFloat("float.inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("float.nan")));
    EXPECT_EQ(PlayerPrefs::GetString("text"), awkward);
    EXPECT_EQ(PlayerPrefs::GetString("名字 \"key\"\n"), "值");
    // GetString would return an empty string for a missing key as well, so only HasKey shows that
    // the value was stored.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PlayerPrefsTest, UnsavedValuesAreGoneAfterRestart) {
    PlayerPrefs::SetInt("saved", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Changes memory only. The file still holds 1, which is what the reload brings back.
    PlayerPrefs::SetInt("saved", 2);
    PlayerPrefs::SetInt("unsaved", 3);

    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("saved"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PlayerPrefsTest, MissingKeysReadAsTheDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "当前公告为空"), "当前公告为空");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));  // reading does not create the key
}

TEST_F(PlayerPrefsTest, AKeyOfAnotherTypeReadsAsTheDefault) {
    PlayerPrefs::SetInt("n", 5);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "7");
    // Nothing is converted between types: the int 5 is not read as text or float, 2.5 is not
    // truncated, and the text "7" does not become 7.
    EXPECT_EQ(PlayerPrefs::GetString("n", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("n", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("s"), 0);

    PlayerPrefs::SetString("n", "now text");  // a set replaces the type too
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("n", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("n"), "now text");
}

TEST_F(PlayerPrefsTest, DeletionsPersistOnceSaved) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("a");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    // A deletion shows in memory at once, but without the Save after it the reload would bring "b"
    // back.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, TextThatIsNotUtf8IsRefusedAndTheOldValueKept) {
    PlayerPrefs::SetString("name", "good");
    // The first is a byte that UTF-8 never uses, and the last is a three-byte character missing
    // its final byte.
    const char* bad[] = {"\xFF", "\xC0\xAF" /* overlong '/' */, "\xED\xA0\x80" /* surrogate */, "\xE4\xBD"};
    for (const char* text : bad) {
        PlayerPrefs::SetString("name", text);
        PlayerPrefs::SetInt(text, 1);
    }
    // Each text is refused twice, once as a value and once as a key, so four texts give eight
    // errors.
    EXPECT_EQ(errors_.size(), 2 * std::size(bad));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "good");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "good");
}

TEST_F(PlayerPrefsTest, QuitSavesTheStore) {
    PlayerPrefs::SetString("last", "before quit");
    // There is no call to Save here, so the value can reach the file only through Quit.
    Application::Quit();
    Application::ClearQuitRequest();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("last"), "before quit");
}

TEST_F(PlayerPrefsTest, EachDataFolderHasItsOwnStore) {
    PlayerPrefs::SetInt("here", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Switching the folder is enough to switch stores, with no Reload, and switching back finds
    // the first store's value again.
    Application::SetPersistentDataPath((folder_ / "elsewhere").string());
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
    Application::SetPersistentDataPath(folder_.string());
    EXPECT_EQ(PlayerPrefs::GetInt("here"), 1);
}

// broken files

TEST_F(PlayerPrefsTest, AFileThatDoesNotParseIsMovedAsideAndTheStoreStartsEmpty) {
    // Besides broken syntax, a file is refused when it is empty, is not an object, lacks "format",
    // or holds invalid UTF-8. The last entry nests 5000 arrays, a depth that must end in an
    // ordinary error and not exhaust the stack.
    const std::string broken[] = {
        "{\"format\": 1, \"values\": {\"a\": {\"int\": 1}",  // cut short
        "",
        "[1, 2]",
        "{\"values\": {}}",
        "{\"format\": 1, \"values\": {\"bad\": \"\xFF\"}}",
        // a number no double holds, then a secret the error must not quote
        "{\"format\": 1, \"values\": {\"a\": {\"float\": 1e999}, \"ppw\": {\"string\": \"hunter2\"}}}",
        "{\"format\": 1, \"values\": {\"a\": {\"string\": \"hunter2\" x}}}",
        "{\"format\": 1, \"values\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
    };
    int n = 0;
    for (const std::string& bytes : broken) {
        SCOPED_TRACE(bytes);
        // Cleared each round so that the error checks below speak only of this file.
        errors_.clear();
        WriteAll(file(), bytes);
        PlayerPrefs::Reload();
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_FALSE(fs::exists(file()));
        // The first file becomes prefs.json.broken and later ones get a number: .broken.1 for the
        // second, up to .broken.7 for the eighth.
        const fs::path aside =
            folder_ / (n == 0 ? std::string("prefs.json.broken") : "prefs.json.broken." + std::to_string(n));
        EXPECT_EQ(ReadAll(aside), bytes);  // kept, never overwritten by a later one
        EXPECT_FALSE(errors_.empty());
        for (const auto& line : errors_) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        ++n;
    }
    PlayerPrefs::SetInt("fresh", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

TEST_F(PlayerPrefsTest, ABadValueIsDroppedAndTheOthersKept) {
    // 4294967296 is 2 to the power 32, too large for an int. "two types" is ambiguous and "bare"
    // has no type at all.
    WriteAll(file(), R"({"format": 1, "values": {
        "good": {"int": 7},
        "too big": {"int": 4294967296},
        "two types": {"int": 1, "string": "x"},
        "bare": 3}})");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("too big"));
    EXPECT_FALSE(PlayerPrefs::HasKey("bare"));
    // Three bad values and one move make four.
    EXPECT_EQ(errors_.size(), 4u);  // one per bad value, then the move aside
    EXPECT_TRUE(fs::exists(folder_ / "prefs.json.broken"));

    // The readable values reach a file again without any change.
    ASSERT_TRUE(PlayerPrefs::Save());
    // The original file was moved away, so without the Save above this reload would find no file
    // and "good" would read as 0.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 7);
}

// protected values

TEST_F(PlayerPrefsProtected, ValueIsNotInTheFileOrLogsAndReadsBack) {
    // Both protected texts contain the word "secret", so one search of the logs covers the two.
    const std::string secret = "hunter2-secret-7731";
    PlayerPrefs::SetString("ppw", secret);
    PlayerPrefs::SetString("account_pw", "密码-secret");
    PlayerPrefs::SetString("plain", "visible");
    ASSERT_TRUE(PlayerPrefs::Save());

    const std::string bytes = ReadAll(file());
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    EXPECT_EQ(bytes.find("密码"), std::string::npos);
    // An unprotected value stays readable. It also shows that the file was really written and
    // read, without which the searches above would find nothing in any case.
    EXPECT_NE(bytes.find("visible"), std::string::npos);
    EXPECT_EQ(allLogs_.find("secret"), std::string::npos);

    struct stat st {};
    ASSERT_EQ(::stat((folder_ / ".device_key").c_str(), &st), 0);
    // The device key may be read and written by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    PlayerPrefs::Reload();
    EXPECT_TRUE(PlayerPrefs::HasKey("ppw"));
    EXPECT_EQ(PlayerPrefs::GetString("ppw"), secret);
    EXPECT_EQ(PlayerPrefs::GetString("account_pw"), "密码-secret");
    EXPECT_EQ(PlayerPrefs::GetInt("ppw", -1), -1);  // the type is kept inside the seal
}

// A repeated nonce under one key would give the key stream away.
TEST_F(PlayerPrefsProtected, EverySealHasItsOwnNonce) {
    // Reads the file afresh on each call, so it shows the last save. Two hex digits make a byte:
    // skipping 2 passes the format byte, and the next 24 are a nonce of 12 bytes.
    const auto nonceOf = [this](const char* key) {
        const auto doc = nlohmann::json::parse(ReadAll(file()));
        return doc["values"][key]["sealed"].get<std::string>().substr(2, 24);  // after the format byte
    };
    // Equal texts under both keys, so a nonce derived from the text alone would repeat and fail
    // the test.
    PlayerPrefs::SetString("ppw", "same");
    PlayerPrefs::SetString("account_pw", "same");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string first = nonceOf("ppw");
    EXPECT_NE(first, nonceOf("account_pw"));

    // Passing through another value makes the second set a real change. The text ends up as
    // before, yet its seal must have a new nonce.
    PlayerPrefs::SetString("ppw", "changed");
    PlayerPrefs::SetString("ppw", "same");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(nonceOf("ppw"), first);
}

TEST_F(PlayerPrefsProtected, ATamperedValueReadsAsTheDefault) {
    struct Case {
        const char* name;
        void (*tamper)(nlohmann::json& values);
    };
    // Offset 0 is the last digit. The digit is swapped for another valid one, so the text is still
    // proper hex and must be rejected for its content.
    const auto flip = [](nlohmann::json& sealed, size_t fromEnd) {
        std::string hex = sealed.get<std::string>();
        char& c = hex[hex.size() - 1 - fromEnd];
        c = c == '0' ? '1' : '0';
        sealed = hex;
    };
    // The cases are plain function pointers, which only lambdas without captures convert to. A
    // static variable can be used in them without being captured.
    static decltype(flip) flipper = flip;
    const Case cases[] = {
        {"tag changed", [](nlohmann::json& v) { flipper(v["ppw"]["sealed"], 0); }},
        {"ciphertext changed", [](nlohmann::json& v) { flipper(v["ppw"]["sealed"], 40); }},
        {"nonce changed",
         [](nlohmann::json& v) {
             std::string hex = v["ppw"]["sealed"];
             // Digit 3 lies inside the nonce, which takes digits 2 to 25.
             hex[3] = hex[3] == 'a' ? 'b' : 'a';
             v["ppw"]["sealed"] = hex;
         }},
        {"moved from another key", [](nlohmann::json& v) { v["ppw"] = v["account_pw"]; }},
        {"cut short",
         [](nlohmann::json& v) { v["ppw"]["sealed"] = v["ppw"]["sealed"].get<std::string>().substr(0, 58); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from a fresh, intact file, because the previous one was altered.
        PlayerPrefs::SetString("ppw", "the-real-secret");
        PlayerPrefs::SetString("account_pw", "other-secret");
        PlayerPrefs::SetInt("plain", 3);
        ASSERT_TRUE(PlayerPrefs::Save());
        auto doc = nlohmann::json::parse(ReadAll(file()));
        c.tamper(doc["values"]);
        WriteAll(file(), doc.dump());
        // Cleared after the tampering, so the count below covers only the reload and the reads.
        errors_.clear();
        allLogs_.clear();

        PlayerPrefs::Reload();
        // The entry is kept although it cannot be opened. Moving a validly sealed value to another
        // key also fails, so a seal is tied to its key's name.
        EXPECT_TRUE(PlayerPrefs::HasKey("ppw"));
        EXPECT_EQ(PlayerPrefs::GetString("ppw", "default"), "default");
        // The repeated read must give the default again without logging a second error.
        EXPECT_EQ(PlayerPrefs::GetString("ppw", "default"), "default");
        ASSERT_EQ(errors_.size(), 1u);  // said once, naming the key
        EXPECT_NE(errors_[0].find("\"ppw\""), std::string::npos);
        EXPECT_EQ(allLogs_.find("secret"), std::string::npos);
        EXPECT_EQ(PlayerPrefs::GetInt("plain"), 3);
        PlayerPrefs::DeleteAll();
    }
}

TEST_F(PlayerPrefsProtected, AValueSealedUnderAnotherDeviceKeyIsKeptForThatKey) {
    ::setenv("GAME_DEVICE_KEY", KEY_A, 1);
    PlayerPrefs::SetString("ppw", "sealed-under-a");
    ASSERT_TRUE(PlayerPrefs::Save());
    // With the key taken from the environment, no key file is created.
    EXPECT_FALSE(fs::exists(folder_ / ".device_key"));

    ::setenv("GAME_DEVICE_KEY", KEY_B, 1);
    PlayerPrefs::Reload();
    // Key B cannot open the value, so it reads as the default. The sealed text has to be carried
    // through the save below unchanged for key A to open it later.
    EXPECT_EQ(PlayerPrefs::GetString("ppw"), "");
    PlayerPrefs::SetInt("other", 1);
    ASSERT_TRUE(PlayerPrefs::Save());  // saving under B must not lose the value

    ::setenv("GAME_DEVICE_KEY", KEY_A, 1);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("ppw"), "sealed-under-a");
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 1);
}

TEST_F(PlayerPrefsProtected, APlainValueFromAnEarlierVersionIsReadAndSealedOnSave) {
    WriteAll(file(), R"({"format": 1, "values": {"ppw": {"string": "old-plain-pw"}}})");
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("ppw"), "old-plain-pw");
    // No value was set since the reload, so Save itself must replace the plain text with a sealed
    // one.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadAll(file()).find("old-plain-pw"), std::string::npos);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("ppw"), "old-plain-pw");
}

TEST_F(PlayerPrefsProtected, AKeyFileThatIsNotAKeyIsMovedAside) {
    // SetUp saves nothing, so this text is in place before the first seal needs a key.
    WriteAll(folder_ / ".device_key", "garbage");
    PlayerPrefs::SetString("ppw", "x");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadAll(folder_ / ".device_key.broken"), "garbage");
    // Reading the value back shows that the replacement key was stored and not just held in
    // memory.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("ppw"), "x");
}

// interrupted writes

// A crash at any step of a save leaves the old store or the new one: the
// rename is the moment the new one takes over.
TEST_F(PlayerPrefsInterruptedSave, LeavesTheOldOrTheNewStoreAtEveryStep) {
    using Step = AtomicFile::Step;
    // The flag tells whether the reload should find the new store. It turns true at Renamed, and
    // syncing the folder afterwards does not change which file is read.
    const std::pair<Step, bool> steps[] = {
        {Step::TempCreated, false}, {Step::HalfWritten, false}, {Step::Written, false},
        {Step::Synced, false},      {Step::Renamed, true},      {Step::FolderSynced, true},
    };
    for (const auto& [step, isNew] : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        // Removes "added" and "after" from the previous round, so each step starts from a store
        // holding only the old text.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("doc", "old");
        ASSERT_TRUE(PlayerPrefs::Save());

        PlayerPrefs::SetString("doc", "new");
        PlayerPrefs::SetInt("added", 1);
        // Applies to one save only: the save near the end of the round succeeds without the
        // setting being cleared.
        AtomicFile::SimulateCrashAfter(step);
        // False means that the save did not finish, not that the old store is still in place.
        // After Renamed the new one is already there.
        EXPECT_FALSE(PlayerPrefs::Save());

        errors_.clear();
        PlayerPrefs::Reload();  // the restart
        EXPECT_EQ(PlayerPrefs::GetString("doc"), isNew ? "new" : "old");
        EXPECT_EQ(PlayerPrefs::HasKey("added"), isNew);
        // A leftover temp file is no reason for an error on loading.
        EXPECT_TRUE(errors_.empty());
        EXPECT_FALSE(fs::exists(folder_ / "prefs.json.broken"));

        // The temp file a crash leaves does not stop the next save.
        PlayerPrefs::SetInt("after", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(file())));
    }
}

TEST_F(PlayerPrefsInterruptedSave, FirstSaveLeavesNoStoreOrTheNewOne) {
    for (const auto step : {AtomicFile::Step::HalfWritten, AtomicFile::Step::Renamed}) {
        SCOPED_TRACE(static_cast<int>(step));
        fs::remove(file());
        // With the file gone, the reload empties the store, so "first" from the previous round
        // cannot pass for a saved value.
        PlayerPrefs::Reload();
        PlayerPrefs::SetString("doc", "first");
        AtomicFile::SimulateCrashAfter(step);
        EXPECT_FALSE(PlayerPrefs::Save());
        errors_.clear();
        PlayerPrefs::Reload();
        // Stopped before the rename, there is no file at all, so the key reads as the empty
        // default and no error is logged.
        EXPECT_EQ(PlayerPrefs::GetString("doc"), step == AtomicFile::Step::Renamed ? "first" : "");
        EXPECT_TRUE(errors_.empty());
    }
}
