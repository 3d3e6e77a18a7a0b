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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <arpa/inet.h>
#include <unistd.h>

#include "wire/battle/MatchedBattle.h"
#include "wire/net/TEncryption.h"
#include "apps/CommandLine.h"
#include "apps/GameLayers.h"
#include "apps/tankgame/FrameLoop.h"
#include "apps/tankgame/LobbyRun.h"
#include "apps/tankgame/LobbyScript.h"
#include "apps/tankgame/OnlineBattle.h"
#include "apps/tankgame/PrintableText.h"
#include "apps/tankgame/ServerLogin.h"
#include "combat/life/BaseLifeObject.h"
#include "lobby/battle/AutoPlayStep.h"
#include "lobby/battle/TeachStep.h"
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
#include "combat/construct/ConstructPath.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/DevelopmentSettings.h"
#include "match/game/NetGameController.h"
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
    apps::LogLevel logLevel = apps::LogLevel::Warning;
    std::string server;  // HOST:PORT of an account server to log in to
    std::string script;  // a lobby driver script: on the real scenes with --server, else on the level or scene
    std::optional<std::vector<tankgame::LobbyCommand>> commands;  // the script, read before the run
    bool online = false;                                          // --host or --join: the online team fight
    tankgame::OnlineBattleOptions battle;
};

constexpr double MAX_SECONDS = 7 * 24 * 3600.0;  // a week of game time
constexpr double MAX_FPS = 1000.0;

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

// Returns -1 to run, otherwise the exit code.
int ParseArgs(int argc, char** argv, Options& o) {
    apps::CommandLine cli("tankgame",
                          "The headless tank-battle client. With no --scene, --server, --host or --join it plays a "
                          "stand-alone level against AI tanks to its end and prints what happens.",
                          engine::Application::version());
    cli.Text("--level", o.level, "NAME", "a level name", "the stand-alone level to play (default Game_SA_E1_0)");
    cli.WholeNumber("--seed", o.seed, 0, 0xFFFFFFFFu, "N", "the battle's random seed (default 1)");
    cli.Text("--scene", o.scene, "NAME", "a scene name",
             "go to this scene after the first scene of the build list and run it for --seconds");
    char range[64];
    std::snprintf(range, sizeof range, "a number from 0 to %g", MAX_SECONDS);
    cli.Value("--seconds", "S", "game time to run before stopping (default: the level's end; 60 with --scene)", range,
              [&o](const std::string& v) { return o.secondsGiven = apps::ReadNumber(v, 0.0, MAX_SECONDS, o.seconds); });
    cli.Flag("--realtime", o.realtime, "pace frames to the wall clock instead of the manual clock");
    cli.Number("--fps", o.frameRate, 1.0, MAX_FPS, "N", "frames per second of the loop (default 60)");
    cli.Text("--data-dir", o.dataDir, "PATH", "a folder",
             "folder for the player, preferences and device files (default ~/.local/share/tankgame, or "
             "$XDG_DATA_HOME/tankgame); made when missing, its parent must exist");
    cli.Text("--resources", o.resources, "PATH", "a folder", "resource root (default: the shipped assets)");
#ifdef GAME_DEVELOPMENT_BUILD
    cli.Text("--dev-settings", o.devSettings, "PATH", "a file",
             "developer settings file (default: development.json in the data folder, if present)");
#endif
    cli.Value("--server", "HOST:PORT",
              "log in to this account server as the device's visitor, print the player and stop",
              "HOST:PORT with a port from 1 to 65535", [&o](const std::string& v) {
                  tankgame::ServerAddress address;
                  o.server = v;
                  return tankgame::ParseServerAddress(v, address);
              });
    cli.Text("--script", o.script, "FILE", "a file",
             "with --server: boot the lobby's scenes and play this driver script on them; without: play it on "
             "the level, or on the --scene (the editor's, say) as it runs");
    cli.Value("--host", "PORT", "host a six-player online team fight on PORT (0: a free port), AI-driven tanks",
              "a whole number from 0 to 65535", [&o](const std::string& v) {
                  int64_t port = 0;
                  if (!apps::ReadWholeNumber(v, 0, 65535, port)) return false;
                  o.online = o.battle.host = true;
                  o.battle.port = static_cast<uint16_t>(port);
                  return true;
              });
    cli.Value("--join", "HOST:PORT", "join that team fight as --player N", "HOST:PORT with a port from 1 to 65535",
              [&o](const std::string& v) {
                  tankgame::ServerAddress address;
                  if (!tankgame::ParseServerAddress(v, address)) return false;
                  o.online = true;
                  o.battle.host = false;
                  o.battle.address = address.host;
                  o.battle.port = static_cast<uint16_t>(address.port);
                  return true;
              });
    cli.Flag("--vouched-stdin", o.battle.vouched,
             "with --host: admit only the players the account server names on standard input (one line), "
             "and print the battle's report line after the result");
    cli.WholeNumber("--player", o.battle.player, 2, tankgame::kOnlinePlayers, "N",
                    "the joining player's number (default 2)");
    cli.Value("--bind", "ADDRESS",
              "the host listens on this numeric IPv4 address (0.0.0.0: every one) so other machines can join; "
              "loopback by default, the password is needed either way",
              "a numeric IPv4 address", [&o](const std::string& v) {
                  in_addr parsed{};
                  if (inet_pton(AF_INET, v.c_str(), &parsed) != 1) return false;
                  o.battle.bind = v;
                  return true;
              });
    cli.WholeNumber("--players", o.battle.players, 1, tankgame::kOnlinePlayers, "N",
                    "the host starts once N players are seated (default 6); AI tanks take the empty seats, "
                    "also when the wait is over");
    cli.Number("--match-seconds", o.battle.matchSeconds, 1.0, 3600.0, "S", "the host's match length (default 180)");
    cli.Number("--wait-seconds", o.battle.waitSeconds, 1.0, 3600.0, "S",
               "how long to wait for the other players (default 60)");
    cli.LogLevelOption(o.logLevel);
    cli.Footer(
        "The match events and results go to standard output, the system log to standard error.\n"
        "An online battle's password comes from the TANKGAME_BATTLE_SECRET variable, the account\n"
        "server's scramble key from GAME_ACCOUNT_KEY or GAME_ACCOUNT_KEY_FILE.\n"
        "Exit codes: 0 done, 2 a bad option or level, 1 any other error.");
    return cli.Parse(argc, argv);
}

// The scenes of the build list that pass `keep`, as "A, B, C".
template <typename Keep>
std::string SceneList(engine::World& world, Keep keep) {
    engine::WorldScope scope(world);
    std::string list;
    for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i) {
        const std::string name = engine::SceneManager::GetSceneNameByBuildIndex(i);
        if (!keep(name)) continue;
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

std::string LevelList(engine::World& world) {
    return SceneList(world, [](const std::string& name) {
        const game::TankSceneType type = game::TankBaseSceneController::GetSceneType(name);
        return (type == game::TankSceneType::GameStandAlone || type == game::TankSceneType::Training) &&
               name != game::ConstructPath::TEST_SCENE;
    });
}

// Runs the scene for --seconds of game time, saying which scene it is and
// what happens: the scenes it loads, and how the run ends.
int RunScene(engine::World& world, const Options& options, const std::string& first) {
    if (options.scene == first)
        std::printf("scene %s (the first of the build list) runs for %.1f s of game time\n", options.scene.c_str(),
                    options.seconds);
    else
        std::printf("scene %s runs for %.1f s of game time, after %s, the first of the build list\n",
                    options.scene.c_str(), options.seconds, first.c_str());
    std::fflush(stdout);
    engine::Subscription loaded;
    {
        engine::WorldScope scope(world);
        loaded =
            engine::SceneManager::sceneLoaded().Subscribe([&world](const engine::Scene& scene, engine::LoadSceneMode) {
                std::printf("[%.1f s] scene %s is loaded\n", world.time().time, scene.name.c_str());
                std::fflush(stdout);
            });
    }
    engine::Subscription steps;
    {
        engine::WorldScope scope(world);
        steps = game::AutoPlayStep::onAutoPlayStepFinished().Subscribe([&world](game::AutoPlayStep& step) {
            std::printf("[%.1f s] demo step %s is done\n", world.time().time,
                        tankgame::PrintableText(step.entity().name()).c_str());
            std::fflush(stdout);
        });
    }
    std::optional<tankgame::FrameScript> script;
    if (options.commands) script.emplace(*options.commands);
    tankgame::FrameLoop loop(world, options.frameRate, options.realtime);
    bool frozen = false;
    while (world.time().time < options.seconds && !engine::Application::quitRequested()) {
        if (script) {
            engine::WorldScope scope(world);
            if (script->Step() != 0) return 1;
        }
        loop.Step();
        // Frozen game time never ends.
        if (world.time().timeScale <= 0 && !options.realtime) {
            frozen = true;
            break;
        }
    }
    engine::WorldScope scope(world);
    const std::string active = engine::SceneManager::GetActiveScene().name;
    if (frozen)
        std::printf("[%.1f s] game time stands still in scene %s (time scale 0): stopped\n", world.time().time,
                    active.c_str());
    else if (engine::Application::quitRequested())
        std::printf("[%.1f s] the game asked to quit in scene %s\n", world.time().time, active.c_str());
    else std::printf("[%.1f s] stopped in scene %s\n", world.time().time, active.c_str());
    std::fflush(stdout);
    return 0;
}

// The status line on a terminal, redrawn in place. It is cleared before any
// other line reaches the terminal: the event lines here, and the system
// log's lines through the console's hook (which may run on a worker thread).
class ProgressLine {
public:
    ProgressLine() : enabled_(::isatty(STDOUT_FILENO) == 1) {
        if (enabled_) engine::Debug::SetBeforeConsoleLine([this] { Clear(); });
    }
    ~ProgressLine() {
        if (enabled_) engine::Debug::SetBeforeConsoleLine(nullptr);
        Clear();
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool enabled() const { return enabled_; }
    void Show(const std::string& text) {
        std::lock_guard lock(mutex_);
        std::fputs("\r\033[K", stdout);
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        shown_ = true;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        if (!shown_) return;
        std::fputs("\r\033[K", stdout);
        std::fflush(stdout);
        shown_ = false;
    }

private:
    const bool enabled_;
    std::mutex mutex_;
    bool shown_ = false;
};

// "12.3 s, 2 enemy tanks left; the player's tank: health 180 of 200, 1 revive left"
std::string ProgressText(engine::World& world, const game::StandAloneLevelRun& run) {
    engine::WorldScope scope(world);
    const int left = run.EnemiesLeft();
    char text[160];
    int n = std::snprintf(text, sizeof text, "  %.1f s, %d enemy tank%s left; ", run.GameTime(), left,
                          left == 1 ? "" : "s");
    const auto* player = dynamic_cast<const game::BaseLifeObject*>(game::BaseCampObject::localCampObject(world));
    if (player && player->CurrentHealth() > 0)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "the player's tank: health %d of %d",
                           player->CurrentHealth(), player->maxHealth());
    else n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "the player's tank is down");
    if (const game::NetGameController* controller = game::NetGameController::instance()) {
        const int revives = controller->defaultFreeRevives;
        std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ", %d revive%s left", revives,
                      revives == 1 ? "" : "s");
    }
    return text;
}

// Says which player document the level plays with: a level won before
// plays differently, since the store keeps its result.
void PrintPlayer(bool existed) {
    const std::string file = engine::PlayerPrefs::filePath();
    if (existed) std::printf("player: the offline player kept in %s from earlier runs\n", file.c_str());
    else std::printf("player: a new offline player from the shipped starting document, kept in %s\n", file.c_str());
}

constexpr double MAX_LEVEL_SECONDS = 3600.0;  // a level that has not ended by then never will
constexpr int MAX_PRELOAD_FRAMES = 600;

// Plays the level to its end (or for --seconds when given). Returns the exit code.
int PlayLevel(engine::World& world, const Options& options, bool playerExisted) {
    tankgame::FrameLoop loop(world, options.frameRate, options.realtime);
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
        const std::string levels = LevelList(world);
        const bool aLevel = (", " + levels + ", ").find(", " + options.level + ", ") != std::string::npos;
        if (aLevel) std::fprintf(stderr, "tankgame: %s\n", run.error().c_str());
        else std::fprintf(stderr, "tankgame: %s; the levels are %s\n", run.error().c_str(), levels.c_str());
        return 2;
    }
    PrintPlayer(playerExisted);
    ProgressLine progress;
    std::optional<tankgame::FrameScript> script;
    if (options.commands) script.emplace(*options.commands);
    std::vector<std::string> stepLines;
    engine::Subscription steps;
    {
        engine::WorldScope scope(world);
        steps = game::TeachStep::onTeachStepFinished().Subscribe([&](game::TeachStep& step) {
            char at[32];
            std::snprintf(at, sizeof at, "[%.1f s] ", run.GameTime());
            stepLines.push_back(at + std::string("tutorial step ") + tankgame::PrintableText(step.entity().name()) +
                                " is done");
        });
    }
    auto lastProgress = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    const auto print = [&](const std::vector<std::string>& lines) {
        if (lines.empty()) return;
        progress.Clear();
        for (const std::string& line : lines) std::puts(line.c_str());
        std::fflush(stdout);
    };
    const double limit = options.secondsGiven ? options.seconds : MAX_LEVEL_SECONDS;
    while (!run.Ended() && run.GameTime() < limit && !engine::Application::quitRequested()) {
        if (script) {
            engine::WorldScope scope(world);
            if (script->Step() != 0) return 1;
        }
        loop.Step();
        print(std::exchange(stepLines, {}));
        print(run.TakeLines());
        // At most ten updates a second of wall time, however fast the game
        // runs, and none before the battle has begun.
        const auto now = std::chrono::steady_clock::now();
        if (progress.enabled() && run.BattleBegun() && !run.Ended() &&
            now - lastProgress >= std::chrono::milliseconds(100)) {
            lastProgress = now;
            progress.Show(ProgressText(world, run));
        }
    }
    print(run.TakeLines());
    progress.Clear();
    if (run.Ended()) return 0;
    if (options.secondsGiven || engine::Application::quitRequested()) {
        std::printf("stopped after %.1f s of game time, before the level ended\n", run.GameTime());
        return 0;
    }
    std::fprintf(stderr, "tankgame: the level did not end within %.0f s of game time\n", MAX_LEVEL_SECONDS);
    return 1;
}

// Reads and checks the whole script before anything runs, so a bad line
// costs no login and no level; none, with the reason said, when it cannot.
std::optional<std::vector<tankgame::LobbyCommand>> ReadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "tankgame: cannot read the script '%s'\n", tankgame::PrintableText(path).c_str());
        return std::nullopt;
    }
    auto parsed = tankgame::ParseLobbyScript(text.str());
    if (const auto* error = std::get_if<tankgame::LobbyScriptError>(&parsed)) {
        std::fprintf(stderr, "tankgame: script line %d: %s\n", error->line, error->reason.c_str());
        return std::nullopt;
    }
    return std::get<std::vector<tankgame::LobbyCommand>>(std::move(parsed));
}

int RunScriptFile(const tankgame::ServerAddress* address, const std::string& scene, const std::string& path,
                  double seconds = 0) {
    std::string keyError;
    if (address && !game::TEncryption::EnsureKey(&keyError)) {
        std::fprintf(stderr, "tankgame: no account key: %s\n", keyError.c_str());
        return 2;
    }
    const auto commands = ReadScript(path);
    if (!commands) return 2;
    if (address) return tankgame::RunLobbyScript(*address, *commands);
    return tankgame::RunSceneScript(scene, *commands, seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = ParseArgs(argc, argv, options); code >= 0) return code;
    apps::ApplyLogLevel(options.logLevel);
    try {
        game::RegisterGameLayers();
    } catch (const engine::LayerOrderError& e) {
        std::fprintf(stderr, "tankgame: %s\n", e.what());
        return 1;
    }

    if (!apps::CheckResourceFolder("tankgame", options.resources)) return 2;
    if (!options.dataDir.empty() && !apps::PrepareDataDir("tankgame", options.dataDir)) return 2;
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
    if (!options.server.empty()) {
        tankgame::ServerAddress address;
        tankgame::ParseServerAddress(options.server, address);
        if (!options.script.empty()) return RunScriptFile(&address, "", options.script);
        return tankgame::RunServerLogin(address, options.seconds);
    }
    if (!options.script.empty()) {
        // A scene that is no battle (the editor's) plays the script on its own
        // world; a level or battle scene plays it between its frames.
        const game::TankSceneType type = game::TankBaseSceneController::GetSceneType(options.scene);
        const bool battleScene = type == game::TankSceneType::GameOnLine ||
                                 type == game::TankSceneType::GameStandAlone || type == game::TankSceneType::Training ||
                                 type == game::TankSceneType::ShowSkill;
        if (!options.scene.empty() && !battleScene) {
            {
                // The scene is checked before the script runs in a world of its own.
                engine::World probe;
                if (engine::SceneManager::GetBuildIndexByName(options.scene) < 0) {
                    std::fprintf(stderr, "tankgame: no scene '%s' in the build list; the scenes are %s\n",
                                 options.scene.c_str(),
                                 SceneList(probe, [](const std::string&) { return true; }).c_str());
                    return 2;
                }
            }
            return RunScriptFile(nullptr, options.scene, options.script, options.secondsGiven ? options.seconds : 0);
        }
        options.commands = ReadScript(options.script);
        if (!options.commands) return 2;
    }
    if (options.battle.vouched && !(options.online && options.battle.host)) {
        std::fprintf(stderr, "tankgame: --vouched-stdin needs --host\n");
        return 2;
    }
    if (options.battle.vouched) {
        // The players come from the account server on standard input: one
        // line, never echoed or logged.
        std::string line;
        bool tooLong = false;
        for (int c; (c = std::fgetc(stdin)) != EOF && c != '\n';) {
            if (line.size() >= game::MatchedBattle::MAX_VOUCH_BYTES) {
                tooLong = true;
                break;
            }
            line.push_back(static_cast<char>(c));
        }
        std::optional<game::MatchedVouch> vouch;
        if (!tooLong) vouch = game::MatchedBattle::ReadMatchedVouch(line);
        if (!vouch) {
            std::fprintf(stderr, "tankgame: the matched players on standard input could not be read\n");
            return 2;
        }
        options.battle.vouchedPlayers = std::move(vouch->players);
        options.battle.setting = vouch->setting;
        options.battle.players = static_cast<int>(options.battle.vouchedPlayers.size());
        // The host's own client only watches: its password opens no seat.
        std::random_device random;
        options.battle.secret = std::to_string(random()) + std::to_string(random());
        options.battle.player = 1;
        options.battle.seed = options.seed;
        options.battle.frameRate = options.frameRate;
    } else if (options.online) {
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
        std::fprintf(stderr, "tankgame: no scene to start: the resource folder '%s' has no build list\n",
                     options.resources.c_str());
        return 1;
    }
    const bool mainJob = options.scene.empty();
    if (!mainJob && engine::SceneManager::GetBuildIndexByName(options.scene) < 0) {
        std::fprintf(stderr, "tankgame: no scene '%s' in the build list; the scenes are %s\n", options.scene.c_str(),
                     SceneList(world, [](const std::string&) { return true; }).c_str());
        return 2;
    }
    if (!engine::SceneManager::LoadScene(first)) return 1;
    // The phone's launch: focus, then the first resume report.
    world.SendApplicationFocus(true);
    world.SendApplicationPause(false);
    if (!game::BaseAppController::Instance())
        engine::Debug::LogWarning("tankgame: scene '" + first + "' has no application controller");
    engine::Debug::Log("tankgame: scene '" + first + "' started");
    int code = 0;
    if (mainJob) {
        // Without an account server the player is this device's offline player.
        const bool playerExisted = engine::PlayerPrefs::HasKey(game::OfflinePlayer::kOfflineId);
        if (!game::OfflinePlayer::Load()) engine::Debug::LogWarning("tankgame: the offline player could not be loaded");
        code = options.online ? tankgame::RunOnlineBattle(world, options.battle)
                              : PlayLevel(world, options, playerExisted);
    } else {
        if (options.scene != first) game::BaseSceneController::GoToScene(options.scene);
        code = RunScene(world, options, first);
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
