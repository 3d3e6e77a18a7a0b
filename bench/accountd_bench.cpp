// accountd as a client meets it: the built server started as a child process
// with a data folder of its own, one or more blocking loopback clients, and
// beside each figure its reference in the same run: a heartbeat round trip
// against an echo of the same bytes over loopback, and logins per second.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "account/local/LocalPlayerStore.h"
#include "bench/WireFrame.h"
#include "wire/dispatch/JsonValue.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"
#include "tests/support/ChildProcess.h"

#ifndef GAME_ACCOUNTD_PATH
#error "apps/accountd passes the path of the server this benchmark starts"
#endif

namespace {

using namespace game;

constexpr const char* kKeyHex = "5ac31788219e4bf0360de772b9641fa5";

// A blocking loopback client, the send delay off, as the game's client runs.
class Client {
public:
    explicit Client(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("cannot connect to port " + std::to_string(port));
        const int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    explicit Client(int fd) : fd_(fd) {}
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool WriteAll(const std::vector<uint8_t>& bytes) const {
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    bool ReadAll(uint8_t* into, size_t size) const {
        for (size_t at = 0; at < size;) {
            const ssize_t n = ::recv(fd_, into + at, size - at, 0);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    // The next frame's unscrambled body; nothing when the link ended.
    std::optional<std::vector<uint8_t>> ReadFrame() const {
        uint8_t length[4];
        if (!ReadAll(length, 4)) return std::nullopt;
        const uint32_t n = length[0] | length[1] << 8 | length[2] << 16 | static_cast<uint32_t>(length[3]) << 24;
        std::vector<uint8_t> body(n);
        if (!ReadAll(body.data(), n)) return std::nullopt;
        TEncryption::Decrypt(body);
        return body;
    }
    // Skips pushes until the reply with this id.
    std::optional<std::vector<uint8_t>> Await(uint16_t id) const {
        for (;;) {
            auto body = ReadFrame();
            if (!body) return std::nullopt;
            if (const auto msg = ReadBody(*body); msg && msg->id == id) return body;
        }
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// A scratch folder of this run, removed with it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "accountd_bench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The built server on a free port, for the whole program run.
class Server {
public:
    static Server& instance() {
        static Server server;
        return server;
    }
    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }
    // Players stored before the server starts (a link or an address may only
    // register a few): their ids and server-issued passwords.
    static constexpr size_t PLAYERS = 100;
    const std::vector<std::pair<int32_t, std::string>>& players() const { return players_; }

private:
    Server()
        : players_(StorePlayers(dir_.path())),
          process_(dir_.path(), "accountd",
                   {GAME_ACCOUNTD_PATH, "--port", "0", "--quiet", "--data-dir", dir_.path().string()},
                   {"GAME_ACCOUNT_KEY"}, {std::string("GAME_ACCOUNT_KEY=") + kKeyHex}) {
        TEncryption::SetKey(*TEncryption::ParseKey(kKeyHex));
        const std::string line = process_.WaitForLine("accountd listening on 127.0.0.1:", std::chrono::seconds(20));
        if (line.empty()) error_ = "accountd did not start: " + process_.Errors();
        else port_ = static_cast<uint16_t>(std::stoi(line));
    }
    static std::vector<std::pair<int32_t, std::string>> StorePlayers(const std::filesystem::path& dir) {
        std::vector<std::pair<int32_t, std::string>> made;
        LocalPlayerStore store(dir);
        for (size_t i = 0; i < PLAYERS; ++i) {
            std::string ppw;
            if (const auto p = store.Create(JsonValue::object(), &ppw)) made.emplace_back(p->id(), ppw);
        }
        return made;
    }

    ScratchDir dir_;
    std::vector<std::pair<int32_t, std::string>> players_;
    testsupport::ChildProcess process_;
    uint16_t port_ = 0;
    std::string error_;
};

bool Started(benchmark::State& state) {
    if (Server::instance().port() != 0) return true;
    state.SkipWithError(Server::instance().error().c_str());
    return false;
}

void BM_HeartbeatRoundTrip(benchmark::State& state) {
    if (!Started(state)) return;
    Client client(Server::instance().port());
    const std::vector<uint8_t> beat = benchsupport::ScrambledFrame(Msg::HEARTBEAT, "");
    for (auto _ : state) {
        if (!client.WriteAll(beat) || !client.Await(Msg::HEARTBEAT)) {
            state.SkipWithError("the server stopped answering");
            return;
        }
    }
}
BENCHMARK(BM_HeartbeatRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The reference: the same bytes there and back through a thread that echoes
// them, the least any loopback round trip costs.
void BM_LoopbackEchoRoundTrip(benchmark::State& state) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    const std::vector<uint8_t> beat = benchsupport::ScrambledFrame(Msg::HEARTBEAT, "");
    std::thread echo([fd = pair[1], size = beat.size()] {
        Client peer(fd);
        std::vector<uint8_t> bytes(size);
        while (peer.ReadAll(bytes.data(), size) && peer.WriteAll(bytes)) {
        }
    });
    {
        Client client(pair[0]);
        std::vector<uint8_t> back(beat.size());
        for (auto _ : state) {
            if (!client.WriteAll(beat) || !client.ReadAll(back.data(), back.size())) {
                state.SkipWithError("the echo stopped");
                break;
            }
        }
    }
    echo.join();
}
BENCHMARK(BM_LoopbackEchoRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Logins with the id and server-issued password of a stored player, each
// client asking once per iteration and all of them waiting for their answers;
// every login saves the player, so this is the store's write rate too.
void BM_LoginsPerSecond(benchmark::State& state) {
    if (!Started(state)) return;
    const auto clients = static_cast<size_t>(state.range(0));
    const auto& players = Server::instance().players();
    if (players.size() < clients) {
        state.SkipWithError("the players could not be stored");
        return;
    }
    std::vector<std::unique_ptr<Client>> links;
    std::vector<std::vector<uint8_t>> logins;
    for (size_t i = 0; i < clients; ++i) {
        links.push_back(std::make_unique<Client>(Server::instance().port()));
        const JsonValue login = {{"id", players[i].first}, {"ppw", players[i].second}};
        logins.push_back(benchsupport::ScrambledFrame(Msg::LOGIN, BaseConn::BuildArgText(login.dump())));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < clients; ++i) links[i]->WriteAll(logins[i]);
        for (size_t i = 0; i < clients; ++i)
            if (!links[i]->Await(Msg::LOGIN)) {
                state.SkipWithError("a login went unanswered");
                return;
            }
    }
    state.counters["logins_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * clients), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoginsPerSecond)->Arg(1)->Arg(10)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
