// The local account server: listens on a loopback port, speaks the client's
// framing and scrambling with the shared key setting, records every message,
// answers the heartbeat and routes every other id to the handlers the
// feature modules register. Prints the bound port once it listens.
#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "apps/GameLayers.h"
#include "apps/accountd/GateInfoService.h"
#include "apps/accountd/ServeLoop.h"
#include "wire/net/TEncryption.h"
#include "wire/server/TcpServer.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LayerRegistry.h"
#include "framework/core/Actor.h"
#include "framework/core/DLoger.h"

namespace {

std::atomic<bool> stopRequested{false};

void OnSignal(int) { stopRequested = true; }

struct Options {
    int port = 0;
    std::string bind = "127.0.0.1";
    std::string dataDir;
    std::string resources = GAME_RESOURCE_ROOT;  // where the shipped tables are read from
    bool scriptable = false;
    bool quiet = false;
    bool trustPlatformIds = false;  // development only: social ids on the client's word
    int webPort = -1;               // the gate-list and basic-info companion; off unless given
    double heartbeatTimeout = -1;   // below 0: the listener's own default
};

void PrintHelp() {
    std::puts(
        "usage: accountd [options]\n"
        "  --port N          port to listen on; 0 (the default) takes a free one\n"
        "  --bind ADDRESS    address to listen on (default 127.0.0.1)\n"
        "  --data-dir PATH   folder for the server's files; a table under\n"
        "                    tables/NAME.json there replaces the shipped one\n"
        "  --resources PATH  resource root holding the shipped tables\n"
        "  --scriptable      accept script commands in TEST (99) messages, for tests\n"
        "  --heartbeat-timeout S  close a client silent for S seconds (default 180;\n"
        "                    0 never)\n"
        "  --quiet           log errors only\n"
        "  --trust-platform-ids  development only: take social and store ids on\n"
        "                    the client's word when no proof holds (unsafe)\n"
        "  --web-port N      also answer the gate-list and basic-info look-ups on\n"
        "                    this port (0 takes a free one)\n"
        "  --help            this text\n"
        "The scramble key is shared with the client: GAME_ACCOUNT_KEY holds its 32\n"
        "hexadecimal characters, or GAME_ACCOUNT_KEY_FILE names a file holding them.\n"
        "Social and store logins are checked against the platform key:\n"
        "GAME_PLATFORM_KEY holds its 64 hexadecimal characters, or\n"
        "GAME_PLATFORM_KEY_FILE names a file holding them; without it those logins\n"
        "are refused.");
}

bool ParseInt(std::string_view text, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseSeconds(std::string_view text, double& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out) && out >= 0 &&
           out <= 86400.0 * 365;
}

// Returns 0 to run, otherwise the exit code.
int ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const int at = i;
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
        } else if (a == "--scriptable") {
            o.scriptable = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--trust-platform-ids") {
            o.trustPlatformIds = true;
        } else if (a == "--port" && value(v) && ParseInt(v, o.port) && o.port >= 0 && o.port <= 65535) {
        } else if (a == "--web-port" && value(v) && ParseInt(v, o.webPort) && o.webPort >= 0 && o.webPort <= 65535) {
        } else if (a == "--heartbeat-timeout" && value(v) && ParseSeconds(v, o.heartbeatTimeout)) {
        } else if (a == "--bind" && value(o.bind)) {
        } else if (a == "--resources" && value(o.resources)) {
        } else if (a == "--data-dir" && value(o.dataDir)) {
        } else {
            const std::string given = i > at ? std::string(a) + " " + argv[i] : std::string(a);
            std::fprintf(stderr, "accountd: bad option '%s' (see --help)\n", given.c_str());
            return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = ParseArgs(argc, argv, options); code != 0) return code == 1 ? 0 : code;
    try {
        game::RegisterGameLayers();
    } catch (const engine::LayerOrderError& e) {
        std::fprintf(stderr, "accountd: %s\n", e.what());
        return 1;
    }

    if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
    engine::Resources::SetRoot(options.resources);
    if (options.quiet) game::DLoger::SetCurrentLevel(game::LogLevel::Error);

    std::string keyError;
    if (!game::TEncryption::EnsureKey(&keyError)) {
        std::fprintf(stderr, "accountd: no scramble key: %s\n", keyError.c_str());
        return 2;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    engine::World world;
    game::LocalAccountServer& server =
        game::CreateLocalAccountServer(world, options.port, options.bind, options.scriptable);
    game::TcpServer* listener = server.Server();
    if (listener && options.heartbeatTimeout >= 0)
        listener->heartbeatTimeout = static_cast<float>(options.heartbeatTimeout);
    if (options.trustPlatformIds) {
        if (auto* login = server.entity().GetComponent<game::LocalLoginService>()) login->trustPlatformIds = true;
        std::fprintf(stderr,
                     "accountd: WARNING: --trust-platform-ids is on: social and store logins are taken on the "
                     "client's word; never use this outside development\n");
        game::DLoger::LError("Platform ids are trusted without proof (development switch)");
    }
    if (!listener || !listener->IsListening()) {
        std::fprintf(stderr, "accountd: cannot listen on %s:%d\n", options.bind.c_str(), options.port);
        return 1;
    }
    std::printf("accountd listening on %s:%d\n", options.bind.c_str(), server.BoundPort());
    std::fflush(stdout);

    game::accountd::GateInfoService web(options.bind == "0.0.0.0" ? "127.0.0.1" : options.bind, server.BoundPort());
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
    game::accountd::Serve(world, *actor, stopRequested);
    return 0;
}
