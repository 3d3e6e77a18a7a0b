#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>

namespace game {

// The byte queue under a TCP connection: one for the bytes received and not
// yet cut into frames, one for framed bytes waiting to be sent. Bytes live in
// fixed chunks read from the front and written at the back; emptied chunks go
// to a cache, so a long-lived connection stops allocating once its largest
// backlog has been reached. The socket reads into Last() at LastIndex and
// sends from First() at FirstIndex, moving the indices itself.
//
// Not synchronised: the connection touches it on the main thread only.
class CircularBuffer {
public:
    static constexpr int ChunkSize = 8192;

    CircularBuffer();

    int FirstIndex = 0;  // read position in the front chunk
    int LastIndex = 0;   // write position in the back chunk; ChunkSize when it is full

    int Length() const;
    void AddLast();
    void RemoveFirst();
    uint8_t* First();
    uint8_t* Last();

    // Copies up to dest.size() bytes out and removes them; returns the count.
    int Read(std::span<uint8_t> dest);
    void Write(std::span<const uint8_t> src);
    // Appends count bytes that fill writes where they lie: fill(piece, at)
    // is called for each run of queue memory in order, `at` being the run's
    // position among the count bytes. Nothing is copied twice.
    template <typename Fill>
    void WriteInPlace(size_t count, Fill&& fill);
    // Removes up to count bytes from the front without copying them.
    void Drop(int count);
    // The queued bytes as runs of memory in order, as many as out holds;
    // returns how many it filled.
    int Pieces(std::span<std::span<const uint8_t>> out) const;
    void Reset();
    // Frees every chunk, the cache too; the next write or Reset takes one.
    void Release();

    int chunkCount() const { return static_cast<int>(bufferQueue_.size()); }
    int cachedChunkCount() const { return static_cast<int>(bufferCache_.size()); }

private:
    using Chunk = std::unique_ptr<uint8_t[]>;
    std::deque<Chunk> bufferQueue_;
    std::deque<Chunk> bufferCache_;
};

template <typename Fill>
void CircularBuffer::WriteInPlace(size_t count, Fill&& fill) {
    size_t written = 0;
    while (written < count) {
        if (LastIndex == ChunkSize) {
            AddLast();
            LastIndex = 0;
        }
        const size_t run = std::min(static_cast<size_t>(ChunkSize - LastIndex), count - written);
        fill(std::span<uint8_t>(Last() + LastIndex, run), written);
        LastIndex += static_cast<int>(run);
        written += run;
    }
}

}  // namespace game
