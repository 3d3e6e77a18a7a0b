/*
 * Checks how a chunked byte queue moves its bytes and its chunks. Most tests write a known
 * pattern, read or drop part of it, and compare both the bytes and the counters: length, chunks in
 * use, cached chunks and the two end indexes. Those counters show that a chunk read to its end
 * moves to a cache and is taken from there by a later write. One test uses the in-place route,
 * where the caller fills spans inside the queue, views them as pieces and drops them by count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "wire/net/CircularBuffer.h"

namespace game {
namespace {

constexpr int kChunk = CircularBuffer::ChunkSize;

// Neighbouring bytes differ by 7 modulo 256, so a lost, doubled or swapped byte shows up in a
// comparison. The seed shifts the whole sequence: Pattern(1, 99) is the single byte 99, which
// can't be mistaken for the 0 that starts Pattern(kChunk).
std::vector<uint8_t> Pattern(int n, int seed = 0) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
    return v;
}

TEST(CircularBuffer, NewBufferHoldsOneEmptyChunk) {
    CircularBuffer b;
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.chunkCount(), 1);
    EXPECT_EQ(b.FirstIndex, 0);
    EXPECT_EQ(b.LastIndex, 0);
}

TEST(CircularBuffer, FillingAChunkExactlyAddsTheNextOnlyWhenMoreComes) {
    CircularBuffer b;
    b.Write(Pattern(kChunk));
    EXPECT_EQ(b.chunkCount(), 1);
    EXPECT_EQ(b.LastIndex, kChunk);
    EXPECT_EQ(b.Length(), kChunk);

    b.Write(Pattern(1, 99));
    EXPECT_EQ(b.chunkCount(), 2);
    EXPECT_EQ(b.LastIndex, 1);
    EXPECT_EQ(b.Length(), kChunk + 1);

    std::vector<uint8_t> out(kChunk + 1);
    EXPECT_EQ(b.Read(out), kChunk + 1);
    EXPECT_EQ(b.chunkCount(), 1);  // the first chunk went to the cache
    EXPECT_EQ(b.cachedChunkCount(), 1);
    EXPECT_EQ(b.FirstIndex, 1);
    EXPECT_EQ(b.Length(), 0);
    std::vector<uint8_t> expected = Pattern(kChunk);
    expected.push_back(Pattern(1, 99)[0]);
    EXPECT_EQ(out, expected);
}

TEST(CircularBuffer, ReadingAFullChunkEmptiesTheQueueAndTheNextWriteReusesIt) {
    CircularBuffer b;
    b.Write(Pattern(kChunk));
    std::vector<uint8_t> out(kChunk);
    EXPECT_EQ(b.Read(out), kChunk);
    // No chunk is left in use here, so the next write must cope with an empty list and take its
    // chunk from the cache.
    EXPECT_EQ(b.chunkCount(), 0);
    EXPECT_EQ(b.cachedChunkCount(), 1);
    EXPECT_EQ(b.Length(), 0);

    b.Write(Pattern(3));
    EXPECT_EQ(b.chunkCount(), 1);
    EXPECT_EQ(b.cachedChunkCount(), 0);
    EXPECT_EQ(b.Length(), 3);
}

TEST(CircularBuffer, ReadReturnsNoMoreThanIsStored) {
    CircularBuffer b;
    std::vector<uint8_t> out(10, 0xEE);
    EXPECT_EQ(b.Read(out), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(10, 0xEE));

    b.Write(Pattern(4));
    EXPECT_EQ(b.Read(out), 4);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), Pattern(4));
    EXPECT_EQ(b.Length(), 0);

    b.Write({});
    EXPECT_EQ(b.Length(), 0);
    // The four bytes read filled only part of the chunk, so it stays in use with its write
    // position at 4, and an empty write must not move that.
    EXPECT_EQ(b.LastIndex, 4);
}

TEST(CircularBuffer, BytesComeOutInOrderAcrossManyChunksAndPieceSizes) {
    CircularBuffer b;
    const std::vector<uint8_t> data = Pattern(5 * kChunk + 123);
    std::vector<uint8_t> got;
    size_t written = 0;
    const int writes[] = {1, 8191, 8192, 8193, 5000, 3, 20000};
    const int reads[] = {7, 9000, 1, 16384, 4096};
    // Seven write sizes against five read sizes pair up differently each round, so chunk borders
    // are crossed at changing offsets. In round 0 one byte is written and up to 7 are asked for,
    // so Read returns 1 and only that byte is kept.
    for (int round = 0; written < data.size() || b.Length() > 0; ++round) {
        if (written < data.size()) {
            const size_t n = std::min(data.size() - written, static_cast<size_t>(writes[round % 7]));
            b.Write(std::span(data).subspan(written, n));
            written += n;
        }
        std::vector<uint8_t> out(static_cast<size_t>(reads[round % 5]));
        const int n = b.Read(out);
        got.insert(got.end(), out.begin(), out.begin() + n);
    }
    EXPECT_EQ(got, data);
}

// The send queue's own path: bytes filled where they lie, handed out as runs
// of memory, and dropped as the socket takes them.
TEST(CircularBuffer, BytesFilledInPlaceComeOutAsRunsAndDropInOrder) {
    CircularBuffer b;
    const std::vector<uint8_t> data = Pattern(3 * kChunk + 500, 3);
    b.Write(std::span(data).first(100));
    std::vector<size_t> runs;
    b.WriteInPlace(data.size() - 100, [&](std::span<uint8_t> run, size_t at) {
        runs.push_back(run.size());
        std::copy_n(data.begin() + static_cast<long>(100 + at), run.size(), run.begin());
    });
    // The first run is only the room left behind the 100 bytes already written. The four runs add
    // up to 3 * kChunk + 400, which is data.size() - 100.
    EXPECT_EQ(runs, (std::vector<size_t>{kChunk - 100, kChunk, kChunk, 500}));
    EXPECT_EQ(b.Length(), static_cast<int>(data.size()));

    size_t taken = 0;
    // The running totals are 1, kChunk, kChunk + 10, 2 * kChunk + 15, the same again, then the end
    // of the data. They stop on a chunk border, just past one and across one, and the last drop
    // asks for more than is left.
    for (const int drop : {1, kChunk - 1, 10, kChunk + 5, 0, 100000}) {
        SCOPED_TRACE(drop);
        std::span<const uint8_t> pieces[8];
        const int n = b.Pieces(pieces);
        std::vector<uint8_t> queued;
        for (int i = 0; i < n; ++i) queued.insert(queued.end(), pieces[i].begin(), pieces[i].end());
        EXPECT_EQ(queued, std::vector<uint8_t>(data.begin() + static_cast<long>(taken), data.end()));
        b.Drop(drop);
        // The cap mirrors the rule that dropping too much empties the queue and never makes its
        // length negative.
        taken = std::min(data.size(), taken + static_cast<size_t>(drop));
        EXPECT_EQ(b.Length(), static_cast<int>(data.size() - taken));
    }
    std::span<const uint8_t> none[2];
    EXPECT_EQ(b.Pieces(none), 0);
    b.Write(Pattern(10));
    EXPECT_EQ(b.Length(), 10) << "an emptied queue takes writes again";
}

TEST(CircularBuffer, ResetKeepsItsChunksForReuse) {
    CircularBuffer b;
    b.Write(Pattern(3 * kChunk));
    EXPECT_EQ(b.chunkCount(), 3);
    b.Reset();
    EXPECT_EQ(b.chunkCount(), 1);
    // One chunk stays in use and the other two are cached, so the total remains three and the
    // second large write needs all of them.
    EXPECT_EQ(b.cachedChunkCount(), 2);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.FirstIndex, 0);
    EXPECT_EQ(b.LastIndex, 0);
    b.Write(Pattern(3 * kChunk));
    EXPECT_EQ(b.chunkCount(), 3);
    EXPECT_EQ(b.cachedChunkCount(), 0);  // no new array was made
}

}  // namespace
}  // namespace game
