/*
 * Exercises the process-wide application, screen and system information settings against a
 * temporary folder. The fixture points the data folder there and collects logged errors, which
 * some tests count to see that bad input was reported. These settings outlive a single test, so
 * tests that change the platform, version, resolution or quit request set them again at the end.
 * The device id depends on the data folder, and its tests switch folders to see it kept, separated
 * or replaced.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Debug.h"
#include "support/ScopedEnv.h"

using engine::Application;
using engine::Debug;
using engine::LogType;
using engine::SystemInfo;
namespace fs = std::filesystem;

namespace {
using testsupport::ScopedEnv;

// Shared by both suites below, as SystemInfoTest is an alias of it. Each test gets its own folder
// and an empty error list.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "app-test-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so the path is copied to root_ only
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        Application::SetPersistentDataPath((root_ / "data").string());
        // Keeps expected errors off the console; subscribers still receive them.
        Debug::SetConsoleEnabled(false);
        logs_ =
            Debug::logMessageReceived().Subscribe([this](const std::string& message, const std::string&, LogType type) {
                if (type == LogType::Error) errors_.push_back(message);
            });
    }
    void TearDown() override {
        Debug::SetConsoleEnabled(true);
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path root_;
    std::vector<std::string> errors_;
    // Declared last and so destroyed first, before the error list its callback writes to.
    engine::Subscription logs_;
};
}  // namespace

using SystemInfoTest = ApplicationTest;

// Joining an empty last part gives the path a trailing slash, which must be gone from the result.
// Neither a nor b exists yet, so the missing parent is created too.
TEST_F(ApplicationTest, DataFolderIsCreatedAbsoluteAndWithoutTrailingSlash) {
    Application::SetPersistentDataPath((root_ / "a" / "b" / "").string());
    EXPECT_EQ(Application::persistentDataPath(), (root_ / "a" / "b").string());
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b"));
}

// An empty path asks for the default folder. XDG_DATA_HOME is used only if it is set and absolute;
// otherwise the folder goes under HOME in .local/share.
TEST_F(ApplicationTest, DefaultDataFolderFollowsTheXdgVariableElseHome) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {"xdg set", (root_ / "xdg").string(), root_ / "xdg" / "tankgame"},
        {"xdg unset", std::nullopt, root_ / "home" / ".local" / "share" / "tankgame"},
        {"xdg relative is ignored", std::string("relative/dir"), root_ / "home" / ".local" / "share" / "tankgame"},
    };
    // HOME points into the temporary folder for the whole test, so the default folders are not
    // created in the real home.
    const ScopedEnv home("HOME", (root_ / "home").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional stands for the variable being unset. The change lasts for one pass of
        // the loop.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        Application::SetPersistentDataPath("");
        EXPECT_EQ(Application::persistentDataPath(), c.expected.string());
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    Application::SetPersistentDataPath((root_ / "data").string());
}

TEST_F(ApplicationTest, QuitRaisesQuittingOncePerRequest) {
    int raised = 0;
    const engine::Subscription sub = Application::quitting().Subscribe([&] { ++raised; });
    Application::Quit();
    // A second request while the first is still pending raises nothing. Clearing it lets the next
    // Quit raise the event again, which makes two in all.
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(raised, 1);

    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_EQ(raised, 2);
    // Leaves no pending request behind for later tests, whose first Quit would otherwise raise
    // nothing.
    Application::ClearQuitRequest();
}

// The account server receives these numbers and names; a reordered enum would
// silently report another language or platform.
TEST_F(ApplicationTest, EnumNumbersAndNamesAreTheWireValues) {
    using engine::NetworkReachability;
    using engine::SystemLanguage;
    const std::pair<SystemLanguage, int> languages[] = {
        {SystemLanguage::Chinese, 6},
        {SystemLanguage::English, 10},
        {SystemLanguage::Japanese, 22},
        {SystemLanguage::Korean, 23},
        {SystemLanguage::Vietnamese, 39},
        {SystemLanguage::ChineseSimplified, 40},
        {SystemLanguage::ChineseTraditional, 41},
        {SystemLanguage::Unknown, 42},
    };
    for (const auto& [language, number] : languages) EXPECT_EQ(static_cast<int>(language), number);
    // The general and the traditional value have separate names as well as separate numbers.
    EXPECT_EQ(engine::ToString(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    EXPECT_EQ(engine::ToString(SystemLanguage::Chinese), "Chinese");

    EXPECT_EQ(static_cast<int>(NetworkReachability::NotReachable), 0);
    EXPECT_EQ(static_cast<int>(NetworkReachability::ReachableViaCarrierDataNetwork), 1);
    EXPECT_EQ(static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork), 2);

    EXPECT_EQ(engine::ToString(engine::RuntimePlatform::IPhonePlayer), "IPhonePlayer");
    EXPECT_EQ(engine::ToString(engine::ApplicationInstallMode::DeveloperBuild), "DeveloperBuild");
}

TEST_F(ApplicationTest, OnlyPhonePlatformsAreMobile) {
    using engine::RuntimePlatform;
    const std::pair<RuntimePlatform, bool> cases[] = {
        {RuntimePlatform::Android, true},
        {RuntimePlatform::IPhonePlayer, true},
        {RuntimePlatform::LinuxPlayer, false},
        {RuntimePlatform::WindowsEditor, false},
    };
    for (const auto& [platform, mobile] : cases) {
        SCOPED_TRACE(std::string(engine::ToString(platform)));
        Application::SetPlatform(platform);
        EXPECT_EQ(Application::isMobilePlatform(), mobile);
    }
    // The platform is static state, so it is put back to the Linux player.
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
}

// The message is logged through Debug but received through Application, which shows that both
// expose the same stream.
TEST_F(ApplicationTest, LogHookIsTheEngineLogs) {
    std::vector<std::pair<std::string, LogType>> seen;
    const engine::Subscription sub = Application::logMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, LogType type) { seen.emplace_back(message, type); });
    Debug::LogWarning("low fuel");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "low fuel");
    EXPECT_EQ(seen[0].second, LogType::Warning);
}

TEST_F(ApplicationTest, BuildGuidIsStableForABuildAndChangesWithTheVersion) {
    // Copied before the change, so the build's own version can be restored at the end.
    const std::string version = Application::version();
    const std::string guid = Application::buildGUID();
    EXPECT_EQ(guid.size(), 32u);
    EXPECT_EQ(Application::buildGUID(), guid);
    Application::SetVersion("9.9.9");
    EXPECT_NE(Application::buildGUID(), guid);
    Application::SetVersion(version);
}

// A width of 0 is refused as a whole: the earlier 1280 x 720 stays and one error is logged.
TEST_F(ApplicationTest, ScreenRefusesSizesBelowOnePixel) {
    engine::Screen::SetResolution(1280, 720);
    engine::Screen::SetResolution(0, 720);
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 720);
    EXPECT_EQ(errors_.size(), 1u);
    engine::Screen::SetResolution(1920, 1080);
}

// The id is written to .device_id in the data folder. Switching to another folder must give a new
// id, and switching back must give the first one again, so an id held in memory may not survive a
// change of folder.
TEST_F(SystemInfoTest, DeviceIdIsKeptPerDataFolder) {
    const std::string first = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    std::ifstream file(root_ / "data" / ".device_id");
    std::string kept;
    file >> kept;
    EXPECT_EQ(kept, first);

    Application::SetPersistentDataPath((root_ / "other").string());
    const std::string second = SystemInfo::deviceUniqueIdentifier();
    EXPECT_NE(second, first);

    Application::SetPersistentDataPath((root_ / "data").string());
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);
}

TEST_F(SystemInfoTest, DeviceIdFileThatIsNotAnIdIsMovedAsideAndReplaced) {
    fs::create_directories(root_ / "bad");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the id is asked for.
    std::ofstream(root_ / "bad" / ".device_id") << "not an id\n";
    Application::SetPersistentDataPath((root_ / "bad").string());

    const std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(errors_.size(), 1u);
    // The unusable content is kept under another name and not overwritten, and the replacement is
    // reported with one error.
    std::ifstream aside(root_ / "bad" / ".device_id.broken");
    std::string old;
    std::getline(aside, old);
    EXPECT_EQ(old, "not an id");
}

// Kilobytes are divided by 1024 and rounded down: 16314112 / 1024 is 15931.75, giving 15931. The
// line need not come first or end in a newline. A missing line, a value that is no number or a
// unit other than kB gives 0.
TEST_F(SystemInfoTest, MemorySizeIsMemTotalInMegabytes) {
    struct Case {
        const char* meminfo;
        int megabytes;
    };
    const Case cases[] = {
        {"MemTotal:       16314112 kB\nMemFree:  1 kB\n", 15931},
        {"MemFree:  1 kB\nMemTotal: 2048 kB", 2},
        {"MemFree:  1 kB\n", 0},
        {"MemTotal: lots kB\n", 0},
        {"MemTotal: 2048 MB\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meminfo);
        EXPECT_EQ(SystemInfo::ParseMemTotalMegabytes(c.meminfo), c.megabytes);
    }
    // Reads the real machine, unlike the cases above.
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
}

TEST_F(SystemInfoTest, SetValuesWinOverTheMachinesUntilCleared) {
    // Taken before anything is set, to compare with once the override is cleared.
    const std::string machineModel = SystemInfo::deviceModel();
    SystemInfo::SetDeviceModel("Phone X1");
    SystemInfo::SetSystemMemorySize(3072);
    SystemInfo::SetDeviceUniqueIdentifier("fixed-id");
    EXPECT_EQ(SystemInfo::deviceModel(), "Phone X1");
    EXPECT_EQ(SystemInfo::systemMemorySize(), 3072);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "fixed-id");

    // An empty string clears a text override and -1 clears the memory size, after which the
    // machine's own values are used again.
    SystemInfo::SetDeviceModel("");
    SystemInfo::SetSystemMemorySize(-1);
    SystemInfo::SetDeviceUniqueIdentifier("");
    EXPECT_EQ(SystemInfo::deviceModel(), machineModel);
    EXPECT_NE(SystemInfo::deviceUniqueIdentifier(), "fixed-id");
}
