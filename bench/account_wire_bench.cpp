// The account-server receive path per body: frame, scramble, cut from the
// byte queue, unscramble and parse the JSON, against parsing the same JSON
// alone; so the transport's share of the cost is what remains.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wire/net/BaseConn.h"
#include "wire/net/CircularBuffer.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/PacketParser.h"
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

}  // namespace
