/*
 * Turns a host and port text into an address and runs one login attempt against it from a command
 * line process. The attempt builds a client network in its own world, then ticks that world in a
 * loop while subscribed callbacks set flags about connection, loss and replies. The loop ends on a
 * login, a reply, a loss, an unreadable first message or the deadline. The same flags then choose
 * the reason printed for a failure. The key must be ready before the network is built.
 */
#include "apps/tankgame/ServerLogin.h"

#include "apps/tankgame/PrintableText.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

#include "wire/connection/TNetworkManager.h"
#include "wire/dispatch/ClientMsgDespatcher.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "wire/net/TCPConn.h"
#include "wire/net/TcpClient.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/core/World.h"
#include "framework/core/LocalDBCtrl.h"

namespace tankgame {

// Returns false without touching out unless both parts are valid, so a caller's earlier value
// survives a bad text.
bool ParseServerAddress(std::string_view text, ServerAddress& out) {
    std::string_view host;
    std::string_view port;
    if (text.starts_with('[')) {
        // For "[::1]:80" the closing bracket is at 4, so the host is the 3 characters from 1,
        // "::1", and the port starts at 6.
        const size_t close = text.find("]:");
        if (close == std::string_view::npos) return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (host.find(':') != std::string_view::npos) return false;  // an IPv6 address needs its brackets
    }
    int value = 0;
    const auto r = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end pointer check refuses trailing characters such as "80x", which from_chars would
    // otherwise accept as 80; a number too big for int fails through ec.
    if (host.empty() || port.empty() || r.ec != std::errc() || r.ptr != port.data() + port.size() || value < 1 ||
        value > 65535)
        return false;
    out.host = std::string(host);
    out.port = value;
    return true;
}

namespace {

constexpr const char* kKeyMismatch = "the scramble key (GAME_ACCOUNT_KEY) probably differs from the server's";

}  // namespace

// Returns 0 when logged in, 1 when the attempt fails and 2 when there is no key, in which case no
// connection is tried.
int RunServerLogin(const ServerAddress& address, double timeoutSeconds) {
    std::string keyError;
    if (!game::TEncryption::EnsureKey(&keyError)) {
        std::fprintf(stderr, "tankgame: no account key: %s\n", keyError.c_str());
        return 2;
    }
    engine::World world;
    game::ClientNetworkAssembly net = game::ClientNetworkAssembly::Build(world, address.host, address.port);
    // Every login request is answered with a LOGIN reply, success or not.
    bool replied = false;
    bool anyMessage = false;
    bool firstUnreadable = false;  // the first message has an id this client does not know
    bool connected = false;
    bool lost = false;
    auto* despatcher = net.root->GetComponent<game::ClientMsgDespatcher>();
    // Declared after the flags and net, so they are destroyed first: the callbacks refer to those
    // locals.
    engine::Subscription replies, connects, losses;
    if (despatcher)
        replies = despatcher->onReceiveMsg.Subscribe([&](uint16_t id) {
            // Judged before anyMessage is set, so later messages leave the verdict on the first
            // one unchanged.
            if (!anyMessage) firstUnreadable = id != game::Msg::LOGIN && !despatcher->HasHandler(id);
            anyMessage = true;
            replied = replied || id == game::Msg::LOGIN;
        });
    // The connection manager reconnects after a loss; a login that meets a
    // closed port or a closed link stops at the first instead, and says why.
    connects = net.client->onConnect.Subscribe([&] { connected = true; });
    losses = net.client->onDisconnect.Subscribe([&] { lost = true; });
    // Comes after the subscriptions, so that events raised from here on reach the flags.
    net.Activate();

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    auto last = Clock::now();
    while (!game::TNetworkManager::Logined() && !replied && !lost && !firstUnreadable && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto now = Clock::now();
        // Passes the measured time since the last tick, as the sleep may take longer than 2 ms.
        world.Tick(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    game::LocalDBCtrl::Save();
    const game::PlayerDataClass* player = game::PlayerData::Singleton().MainData();
    if (!game::TNetworkManager::Logined() || !player) {
        std::string why;
        const auto* tcp = dynamic_cast<const game::TCPConn*>(net.client->conn.get());
        // The order matters: a server may refuse and then close the link, and the refusal must win
        // over the loss.
        if (replied) {
            // Bytes received count even if no whole message was dispatched from them.
            why = "the server refused it";
        } else if (firstUnreadable || (lost && connected && (anyMessage || (tcp && tcp->bytesReceived() > 0)))) {
            why = std::string("the server's first reply cannot be read: ") + kKeyMismatch;
        } else if (lost && connected) {
            why = std::string("the server closed the connection without a reply: ") + kKeyMismatch;
        } else if (lost) {
            const std::string error = tcp && tcp->connectError() ? tcp->connectError().message() : "no connection";
            why = "cannot connect: " + error;
        } else {
            why = "no answer in time";
        }
        std::fprintf(stderr, "tankgame: no login at %s:%d (%s)\n", address.host.c_str(), address.port, why.c_str());
        return 1;
    }
    std::printf("logged in as player %d, nickname %s\n", player->id(), PrintableText(player->nickname()).c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace tankgame
