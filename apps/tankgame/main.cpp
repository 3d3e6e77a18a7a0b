// The client, headless: boots the engine on the resource root, loads the
// first scene of the build (whose application controller takes the app's
// callbacks from then on) and reports the launch as the phone would. Then it
// plays its main job: a stand-alone level against its AI tanks, the player's
// tank driven by a scripted input, to victory or defeat, printing the match
// events as plain lines (and, on a terminal, a progress line). With --scene
// it switches to that scene behind the curtain instead and runs the frame
// loop for a given span of game time. The loop runs on the manual clock (or
// paced in real time). A development build first reads the developer
// settings, which let the debug panel act and give it the test accounts; a
// release build never reads them.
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

#include <unistd.h>

#include "wire/net/TEncryption.h"
#include "apps/GameLayers.h"
#include "apps/tankgame/OnlineBattle.h"
#include "apps/tankgame/ServerLogin.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/app/Application.h"
#include "engine/app/DeviceKey.h"
#include "engine/app/Hex.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LayerRegistry.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/DLoger.h"
#include "framework/tools/DevelopmentSettings.h"
#include "match/game/OfflinePlayer.h"
#include "match/game/StandAloneLevelRun.h"

namespace {

struct Options {
    std::string resources = GAME_RESOURCE_ROOT;
    std::string dataDir;
    std::string scene;
    std::string devSettings;  // empty: the data folder's file, when there is one
    std::string level = "Game_SA_E1_0";
    uint32_t seed = 1;
    double seconds = 60.0;
    bool secondsGiven = false;
    double frameRate = 60.0;
    bool realtime = false;
    bool quiet = false;
    std::string server;   // HOST:PORT of an account server to log in to
    bool online = false;  // --host or --join: the online team fight
    tankgame::OnlineBattleOptions battle;
};

void PrintHelp() {
    std::puts(
        "usage: tankgame [options]\n"
        "With no --scene it plays a stand-alone level against AI tanks to its end and prints what happens.\n"
        "  --level NAME        the stand-alone level to play (default Game_SA_E1_0)\n"
        "  --seed N            the battle's random seed, 0 to 4294967295 (default 1)\n"
        "  --scene NAME        go to this scene after the first scene of the build list and run for --seconds\n"
        "  --seconds S         game time to run before quitting (default: the level's end; 60 with --scene)\n"
        "  --realtime          pace frames to the wall clock instead of the manual clock\n"
        "  --fps N             frames per second of the loop (default 60)\n"
        "  --data-dir PATH     folder for preferences and device files\n"
        "  --resources PATH    resource root (default: the shipped assets)\n"
#ifdef GAME_DEVELOPMENT_BUILD
        "  --dev-settings PATH developer settings file (default: development.json in the data folder, if present)\n"
#endif
        "  --server HOST:PORT  log in to this account server as the device's visitor, print the player and stop\n"
        "  --host PORT         host a six-player online team fight on PORT (0: a free port), AI-driven tanks\n"
        "  --join HOST:PORT    join that team fight as --player N (2 to 6)\n"
        "  --player N          the joining player's number (default 2)\n"
        "  --players N         the host starts once N players (1 to 6) are seated (default 6); AI tanks\n"
        "                      take the empty seats, also when the wait is over\n"
        "  --match-seconds S   the host's match length (default 180)\n"
        "  --wait-seconds S    how long to wait for the other players (default 60)\n"
        "                      the battle's password comes from the TANKGAME_BATTLE_SECRET variable\n"
        "  --quiet             log errors only\n"
        "  --help              this text");
}

// A finite number within [low, high]; "inf", "nan" and 1e300 are refused,
// since the loop would never end on them.
bool ParseDouble(std::string_view text, double& out, double low, double high) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < low || v > high)
        return false;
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
        } else if (a == "--level" && value(o.level)) {
        } else if (a == "--seed") {
            unsigned long long seed = 0;
            const bool read = value(v);
            const auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (!read || v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || seed > 0xFFFFFFFFull) {
                std::fprintf(stderr, "tankgame: --seed needs a whole number from 0 to 4294967295\n");
                return 2;
            }
            o.seed = static_cast<uint32_t>(seed);
        } else if (a == "--data-dir" && value(o.dataDir)) {
        } else if (a == "--server") {
            tankgame::ServerAddress address;
            if (!value(o.server) || !tankgame::ParseServerAddress(o.server, address)) {
                std::fprintf(stderr, "tankgame: --server needs HOST:PORT with a port from 1 to 65535\n");
                return 2;
            }
        } else if (a == "--host" || a == "--player" || a == "--players") {
            const bool host = a == "--host";
            int n = -1;
            const bool read = value(v);
            const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            const int low = host ? 0 : a == "--players" ? 1 : 2, high = host ? 65535 : tankgame::kOnlinePlayers;
            if (!read || v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || n < low || n > high) {
                std::fprintf(stderr, "tankgame: %s needs a whole number from %d to %d\n", std::string(a).c_str(), low,
                             high);
                return 2;
            }
            if (host) {
                o.online = o.battle.host = true;
                o.battle.port = static_cast<uint16_t>(n);
            } else if (a == "--players") {
                o.battle.players = n;
            } else {
                o.battle.player = n;
            }
        } else if (a == "--join") {
            tankgame::ServerAddress address;
            if (!value(v) || !tankgame::ParseServerAddress(v, address)) {
                std::fprintf(stderr, "tankgame: --join needs HOST:PORT with a port from 1 to 65535\n");
                return 2;
            }
            o.online = true;
            o.battle.host = false;
            o.battle.address = address.host;
            o.battle.port = static_cast<uint16_t>(address.port);
        } else if (a == "--match-seconds" || a == "--wait-seconds") {
            double& out = a == "--match-seconds" ? o.battle.matchSeconds : o.battle.waitSeconds;
            if (!value(v) || !ParseDouble(v, out, 1.0, 3600.0)) {
                std::fprintf(stderr, "tankgame: %s needs a number from 1 to 3600\n", std::string(a).c_str());
                return 2;
            }
        } else if (a == "--resources" && value(o.resources)) {
#ifdef GAME_DEVELOPMENT_BUILD
        } else if (a == "--dev-settings" && value(o.devSettings)) {
#endif
        } else if (a == "--seconds" || a == "--fps") {
            const bool fps = a == "--fps";
            if (!value(v) ||
                !ParseDouble(v, fps ? o.frameRate : o.seconds, fps ? 1.0 : 0.0, fps ? MAX_FPS : MAX_SECONDS)) {
                std::fprintf(stderr, "tankgame: %s needs a number from %g to %g\n", std::string(a).c_str(),
                             fps ? 1.0 : 0.0, fps ? MAX_FPS : MAX_SECONDS);
                return 2;
            }
            if (!fps) o.secondsGiven = true;
        } else {
            std::fprintf(stderr, "tankgame: bad option '%s' (see --help)\n", argv[i]);
            return 2;
        }
    }
    return 0;
}

// One frame of the loop, on the manual clock or paced to the wall clock.
class FrameLoop {
public:
    FrameLoop(engine::World& world, const Options& o) : world_(world), o_(o), frame_(1.0 / o.frameRate) {
        next_ = last_ = std::chrono::steady_clock::now();
    }
    void Step() {
        if (!o_.realtime) {
            world_.Tick(frame_);
            return;
        }
        next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(frame_));
        std::this_thread::sleep_until(next_);
        const auto now = std::chrono::steady_clock::now();
        world_.Tick(std::chrono::duration<double>(now - last_).count());
        last_ = now;
    }

private:
    engine::World& world_;
    const Options& o_;
    double frame_;
    std::chrono::steady_clock::time_point next_, last_;
};

void RunFor(engine::World& world, const Options& options) {
    FrameLoop loop(world, options);
    while (world.time().time < options.seconds && !engine::Application::quitRequested()) {
        loop.Step();
        if (world.time().timeScale <= 0 && !options.realtime) break;  // frozen game time never ends
    }
}

constexpr double MAX_LEVEL_SECONDS = 3600.0;  // a level that has not ended by then never will
constexpr int MAX_PRELOAD_FRAMES = 600;

// Plays the level to its end (or for --seconds when given). Returns the exit code.
int PlayLevel(engine::World& world, const Options& options) {
    FrameLoop loop(world, options);
    {
        engine::WorldScope scope(world);
        // The start scene's loader fills the template caches over a few frames.
        for (int i = 0; i < MAX_PRELOAD_FRAMES &&
                        !(game::SourcesLoader::AllTanksLoaded() && game::SourcesLoader::AllShellsLoaded());
             ++i)
            loop.Step();
    }
    game::StandAloneLevelRun run(world, {options.level, options.seed, true});
    if (!run.Start()) {
        std::fprintf(stderr, "tankgame: %s\n", run.error().c_str());
        return 2;
    }
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    bool progressShown = false;
    auto lastProgress = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const auto print = [&](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (progressShown) std::fputs("\r\033[K", stdout);
            progressShown = false;
            std::puts(line.c_str());
        }
    };
    const double limit = options.secondsGiven ? options.seconds : MAX_LEVEL_SECONDS;
    while (!run.Ended() && run.GameTime() < limit && !engine::Application::quitRequested()) {
        loop.Step();
        print(run.TakeLines());
        // At most ten updates a second of wall time, however fast the game runs.
        const auto now = std::chrono::steady_clock::now();
        if (terminal && now - lastProgress >= std::chrono::milliseconds(100)) {
            lastProgress = now;
            const int left = run.EnemiesLeft();
            std::printf("\r\033[K  %.1f s of game time, %d enemy tank%s left", run.GameTime(), left,
                        left == 1 ? "" : "s");
            std::fflush(stdout);
            progressShown = true;
        }
    }
    print(run.TakeLines());
    if (progressShown) std::fputs("\r\033[K", stdout);
    std::fflush(stdout);
    if (run.Ended()) return 0;
    if (options.secondsGiven || engine::Application::quitRequested()) {
        std::printf("stopped after %.1f s of game time, before the level ended\n", run.GameTime());
        return 0;
    }
    std::fprintf(stderr, "tankgame: the level did not end within %.0f s of game time\n", MAX_LEVEL_SECONDS);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = ParseArgs(argc, argv, options); code != 0) return code == 1 ? 0 : code;
    try {
        game::RegisterGameLayers();
    } catch (const engine::LayerOrderError& e) {
        std::fprintf(stderr, "tankgame: %s\n", e.what());
        return 1;
    }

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
        const std::filesystem::path devPath = options.devSettings.empty() ? game::DevelopmentSettings::DefaultPath()
                                                                          : std::filesystem::path(options.devSettings);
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
    if (options.online) {
        const char* secret = std::getenv(tankgame::kBattleSecretVariable);
        if (!secret || std::strlen(secret) < 8) {
            std::fprintf(stderr, "tankgame: set %s to the battle's password (8 characters or more) on every player\n",
                         tankgame::kBattleSecretVariable);
            return 2;
        }
        options.battle.secret = secret;
        if (options.battle.host) options.battle.player = 1;
        options.battle.seed = options.seed;
        options.battle.frameRate = options.frameRate;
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
    const bool mainJob = options.scene.empty();
    int code = 0;
    if (mainJob) {
        // Without an account server the player is this device's offline player.
        if (!game::OfflinePlayer::Load()) engine::Debug::LogWarning("tankgame: the offline player could not be loaded");
        code = options.online ? tankgame::RunOnlineBattle(world, options.battle) : PlayLevel(world, options);
    } else {
        if (options.scene != first) {
            if (engine::SceneManager::GetBuildIndexByName(options.scene) < 0) {
                engine::Debug::LogError("tankgame: no scene '" + options.scene + "' in the build list");
                return 2;
            }
            game::BaseSceneController::GoToScene(options.scene);
        }
        RunFor(world, options);
    }
    if (code != 0) return code;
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
