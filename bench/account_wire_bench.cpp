// The account-server receive path per body: frame, scramble, cut from the
// byte queue, unscramble and parse the JSON, against parsing the same JSON
// alone; so the transport's share of the cost is what remains. And the send
// path: a connection's framed sends over loopback against raw socket writes
// of the same framed bytes, a reader thread draining both.
#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/WireFrame.h"
#include "wire/net/BaseConn.h"
#include "wire/net/CircularBuffer.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/PacketParser.h"
#include "wire/net/TCPConn.h"
#include "wire/net/TEncryption.h"

namespace {

using namespace game;

// An argument object of about `bytes` bytes: a player-data push of records.
std::string ArgText(size_t bytes) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (int i = 0; records.dump().size() + 16 < bytes; ++i)
        records.push_back({{"tank_id", 1000 + i}, {"tank_level", i % 5}, {"nickname", "玩家"}, {"coin", 12345}});
    return BaseConn::BuildArgText(0, records);
}

void SetUpKey() {
    TEncryption::SetKey(
        {0x5A, 0xC3, 0x17, 0x88, 0x21, 0x9E, 0x4B, 0xF0, 0x36, 0x0D, 0xE7, 0x72, 0xB9, 0x64, 0x1F, 0xA5});
}

void BM_FrameScrambleParse(benchmark::State& state) {
    SetUpKey();
    const std::string text = ArgText(static_cast<size_t>(state.range(0)));
    CircularBuffer wire;
    PacketParser parser(wire);
    for (auto _ : state) {
        std::vector<uint8_t> body = BuildBody(Msg::CHANGE_PROPERTY, text);
        TEncryption::Encrypt(body);
        const auto n = static_cast<uint32_t>(body.size());
        const uint8_t length[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                                   static_cast<uint8_t>(n >> 24)};
        wire.Write(length);
        wire.Write(body);
        if (!parser.Parse()) state.SkipWithError("frame not cut");
        std::span<uint8_t> got = parser.GetPacket();
        TEncryption::Decrypt(got);
        auto msg = ReadBody(got);
        auto doc = nlohmann::json::parse(msg->text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() + 6));
}
BENCHMARK(BM_FrameScrambleParse)->Arg(1 << 10)->Arg(64 << 10);

void BM_ParseJsonAlone(benchmark::State& state) {
    const std::string text = ArgText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJsonAlone)->Arg(1 << 10)->Arg(64 << 10);

// The transport alone: frame, scramble, cut and unscramble, no JSON.
void BM_FrameScrambleOnly(benchmark::State& state) {
    SetUpKey();
    const std::string text = ArgText(static_cast<size_t>(state.range(0)));
    CircularBuffer wire;
    PacketParser parser(wire);
    for (auto _ : state) {
        std::vector<uint8_t> body = BuildBody(Msg::CHANGE_PROPERTY, text);
        TEncryption::Encrypt(body);
        const auto n = static_cast<uint32_t>(body.size());
        const uint8_t length[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                                   static_cast<uint8_t>(n >> 24)};
        wire.Write(length);
        wire.Write(body);
        parser.Parse();
        std::span<uint8_t> got = parser.GetPacket();
        TEncryption::Decrypt(got);
        benchmark::DoNotOptimize(got.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() + 6));
}
BENCHMARK(BM_FrameScrambleOnly)->Arg(1 << 10)->Arg(64 << 10);

// A loopback TCP link whose far end a thread drains, counting the bytes.
class DrainedLink {
public:
    DrainedLink() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            throw std::runtime_error("no loopback listener");
        near_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(near_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("no connect");
        far_ = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        const int on = 1;
        ::setsockopt(near_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        reader_ = std::thread([this] {
            std::vector<uint8_t> into(1 << 18);
            for (;;) {
                const ssize_t n = ::recv(far_, into.data(), into.size(), 0);
                if (n <= 0) return;
                received_.fetch_add(static_cast<uint64_t>(n), std::memory_order_release);
            }
        });
    }
    ~DrainedLink() {
        if (near_ >= 0) ::shutdown(near_, SHUT_RDWR);
        ::shutdown(far_, SHUT_RDWR);
        reader_.join();
        if (near_ >= 0) ::close(near_);
        ::close(far_);
    }
    // The near end, handed over to whoever closes it.
    int TakeNear() { return std::exchange(near_, -1); }
    int near() const { return near_; }
    void WaitFor(uint64_t total) const {
        while (received_.load(std::memory_order_acquire) < total) std::this_thread::yield();
    }

private:
    int near_ = -1;
    int far_ = -1;
    std::atomic<uint64_t> received_{0};
    std::thread reader_;
};

// The main thread's queue of socket completions, drained by the benchmark.
class CompletionQueue : public IMainThreadAsync {
public:
    void Post(std::function<void()> action) override {
        {
            std::lock_guard lock(mutex_);
            actions_.push_back(std::move(action));
        }
        posted_.notify_one();
    }
    // Runs what has been posted; with wait, sleeps until something is, as
    // the server's loop does, so no core is spent spinning.
    void Drain(bool wait = false) {
        std::unique_lock lock(mutex_);
        if (wait) posted_.wait_for(lock, std::chrono::milliseconds(10), [this] { return !actions_.empty(); });
        ready_.swap(actions_);
        lock.unlock();
        for (auto& a : ready_) a();
        ready_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> actions_;
    std::deque<std::function<void()>> ready_;
};

// One message of about the argument's size as the connection sends it: the
// frame built, scrambled and queued, the queue written as completions come.
void BM_FramedSend(benchmark::State& state) {
    SetUpKey();
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    const uint64_t frame = text.size() + 6;
    DrainedLink link;
    CompletionQueue completions;
    TCPConn conn(link.TakeNear(), nullptr);
    conn.Init(&completions, [](BaseConn&, std::span<const uint8_t>) {});
    conn.StartReceiveForHost();
    uint64_t sent = 0;
    for (auto _ : state) {
        // Bounded far below the queue's cap, as a server under load would be.
        while (conn.sendBuffer.Length() > (1 << 20)) completions.Drain(true);
        conn.SendStr(Msg::CHANGE_PROPERTY, text);
        sent += frame;
        completions.Drain();
    }
    while (conn.sendBuffer.Length() > 0 && conn.IsWorking()) completions.Drain(true);
    link.WaitFor(sent);
    if (!conn.IsWorking()) state.SkipWithError("the link closed");
    state.SetBytesProcessed(static_cast<int64_t>(sent));
    conn.Disconnect();
    conn.Dispose();
}
BENCHMARK(BM_FramedSend)->Arg(100)->Arg(1 << 10)->Arg(64 << 10)->UseRealTime();

// The reference: the same framed bytes, prepared once, written to the same
// kind of socket by plain blocking writes.
void BM_RawSocketWrite(benchmark::State& state) {
    SetUpKey();
    const std::string text(static_cast<size_t>(state.range(0)), 'x');
    std::vector<uint8_t> frame = benchsupport::ScrambledFrame(Msg::CHANGE_PROPERTY, text);
    DrainedLink link;
    uint64_t sent = 0;
    for (auto _ : state) {
        for (size_t at = 0; at < frame.size();) {
            const ssize_t n = ::send(link.near(), frame.data() + at, frame.size() - at, MSG_NOSIGNAL);
            if (n <= 0) {
                state.SkipWithError("the link closed");
                return;
            }
            at += static_cast<size_t>(n);
        }
        sent += frame.size();
    }
    link.WaitFor(sent);
    state.SetBytesProcessed(static_cast<int64_t>(sent));
}
BENCHMARK(BM_RawSocketWrite)->Arg(100)->Arg(1 << 10)->Arg(64 << 10)->UseRealTime();

}  // namespace
