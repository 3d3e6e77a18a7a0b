// The client, headless: boots the engine on the resource root, loads the
// first scene of the build (whose application controller takes the app's
// callbacks from then on), reports the launch as the phone would, switches
// to the chosen scene behind the curtain and runs the frame loop on the
// manual clock (or paced in real time) for a given span of game time. A
// development build first reads the developer settings, which let the debug
// panel act and give it the test accounts; a release build never reads them.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "account/net/TEncryption.h"
#include "apps/tankgame/ServerLogin.h"
#include "engine/app/Application.h"
#include "engine/app/DeviceKey.h"
#include "engine/app/Hex.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/DLoger.h"
#include "framework/tools/DevelopmentSettings.h"

namespace {

struct Options {
    std::string resources = GAME_RESOURCE_ROOT;
    std::string dataDir;
    std::string scene;
    std::string devSettings;  // empty: the data folder's file, when there is one
    double seconds = 60.0;
    double frameRate = 60.0;
    bool realtime = false;
    bool quiet = false;
    std::string server;  // HOST:PORT of an account server to log in to
};

void PrintHelp() {
    std::puts(
        "usage: tankgame [options]\n"
        "  --scene NAME        scene to go to after the first scene of the build list (default: stay there)\n"
        "  --seconds S         game time to run before quitting (default 60)\n"
        "  --realtime          pace frames to the wall clock instead of the manual clock\n"
        "  --fps N             frames per second of the loop (default 60)\n"
        "  --data-dir PATH     folder for preferences and device files\n"
        "  --resources PATH    resource root (default: the shipped assets)\n"
#ifdef GAME_DEVELOPMENT_BUILD
        "  --dev-settings PATH developer settings file (default: development.json in the data folder, if present)\n"
#endif
        "  --server HOST:PORT  log in to this account server as the device's visitor, print the player and stop\n"
        "  --quiet             log errors only\n"
        "  --help              this text");
}

// A finite number within [low, high]; "inf", "nan" and 1e300 are refused,
// since the loop would never end on them.
bool ParseDouble(std::string_view text, double& out, double low, double high) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < low || v > high) return false;
    out = v;
    return true;
}

constexpr double MAX_SECONDS = 7 * 24 * 3600.0;  // a week of game time
constexpr double MAX_FPS = 1000.0;

// The data folder is made now, so that a path that is a file or cannot be
// made is an error at start rather than a run that saves nothing.
bool PrepareDataDir(const std::string& dir) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "tankgame: the data folder '%s' is not a folder\n", dir.c_str());
        return false;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "tankgame: cannot make the data folder '%s': %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// Keys given in the environment are checked at start, not when first used.
bool CheckKeySettings() {
    bool ok = true;
    if (std::getenv("GAME_ACCOUNT_KEY") || std::getenv("GAME_ACCOUNT_KEY_FILE")) {
        std::string error;
        if (!game::TEncryption::EnsureKey(&error)) {
            std::fprintf(stderr, "tankgame: the account key setting is unusable: %s\n", error.c_str());
            ok = false;
        }
    }
    if (const char* device = std::getenv(engine::DeviceKey::ENVIRONMENT_VARIABLE)) {
        const std::string_view hex(device);
        const auto bytes = engine::HexDecode(hex);
        if (hex.size() != engine::DeviceKey::SIZE * 2 || !bytes) {
            std::fprintf(stderr, "tankgame: %s must be %zu hexadecimal characters\n",
                         engine::DeviceKey::ENVIRONMENT_VARIABLE, engine::DeviceKey::SIZE * 2);
            ok = false;
        }
    }
    return ok;
}

// Returns 0 to run, otherwise the exit code.
int ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 1;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--scene" && value(o.scene)) {
        } else if (a == "--data-dir" && value(o.dataDir)) {
        } else if (a == "--server") {
            tankgame::ServerAddress address;
            if (!value(o.server) || !tankgame::ParseServerAddress(o.server, address)) {
                std::fprintf(stderr, "tankgame: --server needs HOST:PORT with a port from 1 to 65535\n");
                return 2;
            }
        } else if (a == "--resources" && value(o.resources)) {
#ifdef GAME_DEVELOPMENT_BUILD
        } else if (a == "--dev-settings" && value(o.devSettings)) {
#endif
        } else if (a == "--seconds" || a == "--fps") {
            const bool fps = a == "--fps";
            if (!value(v) || !ParseDouble(v, fps ? o.frameRate : o.seconds, fps ? 1.0 : 0.0, fps ? MAX_FPS : MAX_SECONDS)) {
                std::fprintf(stderr, "tankgame: %s needs a number from %g to %g\n", std::string(a).c_str(), fps ? 1.0 : 0.0,
                             fps ? MAX_FPS : MAX_SECONDS);
                return 2;
            }
        } else {
            std::fprintf(stderr, "tankgame: bad option '%s' (see --help)\n", argv[i]);
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = ParseArgs(argc, argv, options); code != 0) return code == 1 ? 0 : code;

    if (!options.dataDir.empty() && !PrepareDataDir(options.dataDir)) return 2;
    if (!CheckKeySettings()) return 2;
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    engine::Resources::SetRoot(options.resources);
#ifdef GAME_DEVELOPMENT_BUILD
    if (!options.devSettings.empty() && !std::filesystem::is_regular_file(options.devSettings)) {
        std::fprintf(stderr, "tankgame: no developer settings file '%s'\n", options.devSettings.c_str());
        return 2;
    }
    {
        const std::filesystem::path devPath =
            options.devSettings.empty() ? game::DevelopmentSettings::DefaultPath() : std::filesystem::path(options.devSettings);
        game::DevelopmentSettings::LoadFromFile(devPath);
        if (game::DevelopmentSettings::development())
            engine::Debug::Log("tankgame: developer settings from '" + devPath.string() + "'");
    }
#endif
    if (options.quiet) game::DLoger::SetCurrentLevel(game::LogLevel::Error);
    if (!options.server.empty()) {
        tankgame::ServerAddress address;
        tankgame::ParseServerAddress(options.server, address);
        return tankgame::RunServerLogin(address, options.seconds);
    }
    engine::World world;

    const std::string first = engine::SceneManager::GetSceneNameByBuildIndex(0);
    if (first.empty()) {
        engine::Debug::LogError("no scene to start: the build list is empty");
        return 1;
    }
    if (!engine::SceneManager::LoadScene(first)) return 1;
    // The phone's launch: focus, then the first resume report.
    world.SendApplicationFocus(true);
    world.SendApplicationPause(false);
    if (!game::BaseAppController::Instance())
        engine::Debug::LogWarning("tankgame: scene '" + first + "' has no application controller");
    engine::Debug::Log("tankgame: scene '" + first + "' started");
    if (!options.scene.empty() && options.scene != first) {
        if (engine::SceneManager::GetBuildIndexByName(options.scene) < 0) {
            engine::Debug::LogError("tankgame: no scene '" + options.scene + "' in the build list");
            return 2;
        }
        game::BaseSceneController::GoToScene(options.scene);
    }

    const double frame = 1.0 / options.frameRate;
    auto next = std::chrono::steady_clock::now();
    auto last = next;
    while (world.time().time < options.seconds && !engine::Application::quitRequested()) {
        if (options.realtime) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frame));
            std::this_thread::sleep_until(next);
            const auto now = std::chrono::steady_clock::now();
            world.Tick(std::chrono::duration<double>(now - last).count());
            last = now;
        } else {
            world.Tick(frame);
        }
        if (world.time().timeScale <= 0 && !options.realtime) break;  // frozen game time never ends
    }
    world.SendApplicationQuit();  // the controller saves the local store
    // Saved (again) here for the exit code: a store that cannot be written is
    // a failed run, not a quiet one.
    if (!engine::PlayerPrefs::Save()) {
        std::fprintf(stderr, "tankgame: the preferences could not be saved in '%s'\n",
                     engine::Application::persistentDataPath().c_str());
        return 1;
    }
    engine::Debug::Log("tankgame: stopped after " + std::to_string(world.time().time) + " s of game time");
    return 0;
}
