// The local account server: listens on a loopback port, speaks the client's
// framing and scrambling with the shared key setting, records every message,
// answers the heartbeat and routes every other id to the handlers the
// feature modules register. Prints the bound port once it listens.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalMatchService.h"
#include "apps/CommandLine.h"
#include "apps/GameLayers.h"
#include "apps/accountd/GateInfoService.h"
#include "apps/accountd/ServeLoop.h"
#include "wire/net/TEncryption.h"
#include "wire/server/TcpServer.h"
#include "engine/app/Application.h"
#include "framework/core/Actor.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LayerRegistry.h"
#include "framework/core/DLoger.h"

namespace {

// Set by the signal handler and polled by Serve, which is the only link between the two.
std::atomic<bool> stopRequested{false};

// Does nothing but store the flag, since a signal handler may run in the middle of almost any
// other code; the shutdown itself happens on the main thread once Serve returns.
void OnSignal(int) { stopRequested = true; }

// The defaults stand for options not given, and the ranges in ParseArgs bind only typed values.
// That is why webPort and heartbeatTimeout can use -1 for "not given": the command line accepts
// nothing below 0 for either.
struct Options {
    int port = 0;
    std::string bind = "127.0.0.1";
    std::string dataDir;
    std::string resources = GAME_RESOURCE_ROOT;  // where the shipped tables are read from
    bool scriptable = false;
    apps::LogLevel logLevel = apps::LogLevel::Warning;
    bool trustPlatformIds = false;   // development only: social ids on the client's word
    int webPort = -1;                // the gate-list and basic-info companion; off unless given
    double heartbeatTimeout = -1;    // below 0: the listener's own default
    int matchPlayers = 2;            // players per matched battle
    std::string battleProgram;       // empty: tankgame beside accountd
    double battleSeconds = 180;      // a matched battle's match length
    double battleStartSeconds = 30;  // for a battle host to print its port
    double battleWaitSeconds = 60;   // for the matched players to join their battle
};

// Returns -1 to run, otherwise the exit code.
int ParseArgs(int argc, char** argv, Options& o) {
    apps::CommandLine cli("accountd", "The local account server for play and tests.", engine::Application::version());
    // Each refusal names the option and the value it was given.
    cli.SetRefusal([](const std::string& name, const std::string& value) {
        // For example, "--port 70000" is refused as "bad option '--port 70000' (see --help)", and
        // "--port" without a value as "bad option '--port' (see --help)".
        return "bad option '" + (value.empty() ? name : name + " " + value) + "' (see --help)";
    });
    cli.WholeNumber("--port", o.port, 0, 65535, "N", "port to listen on; 0 (the default) takes a free one");
    cli.Text("--bind", o.bind, "ADDRESS", "an address", "address to listen on (default 127.0.0.1)");
    cli.Text("--data-dir", o.dataDir, "PATH", "a folder",
             "folder for the server's files, made when missing (its parent must exist); a table under "
             "tables/NAME.json there replaces the shipped one");
    cli.Text("--resources", o.resources, "PATH", "a folder", "resource root holding the shipped tables");
    cli.Flag("--scriptable", o.scriptable, "accept script commands in TEST (99) messages, for tests");
    // Zero is a real setting here, distinct from the default of -1 that leaves the listener's own
    // timeout alone.
    cli.Number("--heartbeat-timeout", o.heartbeatTimeout, 0.0, 86400.0 * 365, "S",
               "close a client silent for S seconds (default 180; 0 never)");
    cli.WholeNumber("--match-players", o.matchPlayers, 1, 6, "N",
                    "start a battle once N players ask to be matched (default 2); AI tanks fill the other seats");
    cli.Text("--battle-program", o.battleProgram, "PATH", "a program",
             "the battle host to start for a match (default: tankgame beside accountd)");
    cli.Number("--battle-seconds", o.battleSeconds, 1.0, 3600.0, "S", "a matched battle's length (default 180)");
    cli.Number("--battle-wait-seconds", o.battleWaitSeconds, 1.0, 3600.0, "S",
               "a battle starts after S seconds (default 60) even when not every matched player has joined");
    cli.Number("--battle-start-seconds", o.battleStartSeconds, 1.0, 600.0, "S",
               "give a battle host up when it has not begun listening after S seconds (default 30)");
    cli.LogLevelOption(o.logLevel);
    cli.Flag("--trust-platform-ids", o.trustPlatformIds,
             "development only: take social and store ids on the client's word when no proof holds (unsafe)");
    cli.WholeNumber("--web-port", o.webPort, 0, 65535, "N",
                    "also answer the gate-list and basic-info look-ups on this port (0 takes a free one)");
    cli.Footer(
        "The scramble key is shared with the client: GAME_ACCOUNT_KEY holds its 32\n"
        "hexadecimal characters, or GAME_ACCOUNT_KEY_FILE names a file holding them.\n"
        "Social and store logins are checked against the platform key:\n"
        "GAME_PLATFORM_KEY holds its 64 hexadecimal characters, or\n"
        "GAME_PLATFORM_KEY_FILE names a file holding them; without it those logins\n"
        "are refused. The system log goes to standard error.");
    // The readers write straight into `o`, so its fields count only when this returns -1.
    return cli.Parse(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Zero is an exit code too (--help and --version), so the test is for 0 and above, not for
    // non-zero.
    if (const int code = ParseArgs(argc, argv, options); code >= 0) return code;
    apps::ApplyLogLevel(options.logLevel);
    // A layer registered before one it uses throws. That is no mistake of the command line, so it
    // exits with 1, where refused settings exit with 2.
    try {
        game::RegisterGameLayers();
    } catch (const engine::LayerOrderError& e) {
        std::fprintf(stderr, "accountd: %s\n", e.what());
        return 1;
    }

    if (!apps::CheckResourceFolder("accountd", options.resources)) return 2;
    // Without --data-dir both this check and the path setting below are skipped, and the
    // application keeps its own default path.
    if (!options.dataDir.empty() && !apps::PrepareDataDir("accountd", options.dataDir)) return 2;
    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    engine::Resources::SetRoot(options.resources);

    std::string keyError;
    // Checked before the server is created, so a process without a key ends before it opens its
    // port.
    if (!game::TEncryption::EnsureKey(&keyError)) {
        std::fprintf(stderr, "accountd: no scramble key: %s\n", keyError.c_str());
        return 2;
    }

    // Installed before the server exists: a signal that lands during the rest of the start-up is
    // remembered in the flag, and Serve then returns without a single tick.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a socket whose peer has gone raises SIGPIPE, which by default ends the process;
    // ignored, the write fails with an error instead and the other clients keep their server.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared before `web`, so it is destroyed after it. The references and pointers taken below
    // belong to this world and must not be used beyond it.
    engine::World world;
    game::LocalAccountServer& server =
        game::CreateLocalAccountServer(world, options.port, options.bind, options.scriptable);
    // May be null, so it is tested before the timeout is set and again before the port is
    // announced.
    game::TcpServer* listener = server.Server();
    if (listener && options.heartbeatTimeout >= 0)
        listener->heartbeatTimeout = static_cast<float>(options.heartbeatTimeout);
    // The service already exists by now, so its settings are overwritten here, before Serve starts
    // ticking the world. An empty battleProgram is passed on as it is.
    if (auto* match = server.entity().GetComponent<game::LocalMatchService>()) {
        match->matchPlayers = options.matchPlayers;
        match->battleProgram = options.battleProgram;
        match->matchSeconds = options.battleSeconds;
        match->startSeconds = options.battleStartSeconds;
        match->waitSeconds = options.battleWaitSeconds;
    }
    if (options.trustPlatformIds) {
        if (auto* login = server.entity().GetComponent<game::LocalLoginService>()) login->trustPlatformIds = true;
        std::fprintf(stderr,
                     "accountd: WARNING: --trust-platform-ids is on: social and store logins are taken on the "
                     "client's word; never use this outside development\n");
        // Logged at error level, so the line also passes --log-level error and --quiet.
        game::DLoger::LError("Platform ids are trusted without proof (development switch)");
    }
    // A failed listen, such as on a port already in use, does not stop the creation above; it
    // shows only here.
    if (!listener || !listener->IsListening()) {
        std::fprintf(stderr, "accountd: cannot listen on %s:%d\n", options.bind.c_str(), options.port);
        return 1;
    }
    // Prints the bound port, not the requested one: with --port 0 the system picks it, and a
    // program that started accountd can learn it from this line. The flush matters because
    // standard output to a pipe is buffered, and the reader would otherwise wait for a line still
    // held here.
    std::printf("accountd listening on %s:%d\n", options.bind.c_str(), server.BoundPort());
    std::fflush(stdout);

    game::accountd::GateInfoService web(options.bind == "0.0.0.0" ? "127.0.0.1" : options.bind, server.BoundPort());
    // Port 0 asks for a free port, so only a negative value leaves the companion off.
    if (options.webPort >= 0) {
        if (web.Start(options.bind, options.webPort) < 0) {
            std::fprintf(stderr, "accountd: cannot serve web look-ups on %s:%d\n", options.bind.c_str(),
                         options.webPort);
            return 1;
        }
        std::printf("accountd web look-ups on %s:%d\n", options.bind.c_str(), web.port());
        std::fflush(stdout);
    }

    game::Actor* actor = server.entity().GetComponent<game::Actor>();
    if (!actor) {
        std::fprintf(stderr, "accountd: the server has no actor to serve from\n");
        return 1;
    }
    // Blocks until a signal sets the flag. The flag is looked at between ticks, so stopping waits
    // for the current wait and tick to end.
    game::accountd::Serve(world, *actor, stopRequested);
    return 0;
}
