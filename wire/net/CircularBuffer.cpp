/*
 * Queues bytes in a chain of fixed-size chunks: Write appends at the back, Read and Drop consume
 * at the front, and Pieces exposes the content without copying. FirstIndex is the read position in
 * the front chunk and LastIndex the write position in the back one. Emptied chunks go to
 * bufferCache_, and AddLast takes them from there before allocating.
 */
#include "wire/net/CircularBuffer.h"

#include <algorithm>
#include <cstring>

namespace game {

CircularBuffer::CircularBuffer() { AddLast(); }

int CircularBuffer::Length() const {
    if (bufferQueue_.empty()) return 0;
    // With chunks of 8, say, three of them, FirstIndex 3 and LastIndex 5 give 5 + 16 - 3 = 18,
    // which is 5 + 8 + 5 bytes.
    return LastIndex + ChunkSize * (static_cast<int>(bufferQueue_.size()) - 1) - FirstIndex;
}

void CircularBuffer::AddLast() {
    if (bufferCache_.empty()) {
        bufferQueue_.push_back(std::make_unique_for_overwrite<uint8_t[]>(ChunkSize));
    } else {
        bufferQueue_.push_back(std::move(bufferCache_.front()));
        bufferCache_.pop_front();
    }
}

// The indices are left alone, so callers set FirstIndex back to 0 themselves.
void CircularBuffer::RemoveFirst() {
    if (bufferQueue_.empty()) return;
    bufferCache_.push_back(std::move(bufferQueue_.front()));
    bufferQueue_.pop_front();
}

uint8_t* CircularBuffer::First() {
    if (bufferQueue_.empty()) AddLast();
    return bufferQueue_.front().get();
}

uint8_t* CircularBuffer::Last() {
    if (bufferQueue_.empty()) AddLast();
    return bufferQueue_.back().get();
}

int CircularBuffer::Read(std::span<uint8_t> dest) {
    // Capping at Length() keeps the loop from running past LastIndex in the back chunk.
    const int n = static_cast<int>(std::min<size_t>(dest.size(), static_cast<size_t>(Length())));
    if (n < 1) return 0;
    int copied = 0;
    while (copied < n) {
        const int rest = ChunkSize - FirstIndex;
        const int wanted = n - copied;
        if (rest > wanted) {
            std::memcpy(dest.data() + copied, First() + FirstIndex, static_cast<size_t>(wanted));
            FirstIndex += wanted;
            break;
        }
        // Reading to the end of the front chunk recycles it at once.
        std::memcpy(dest.data() + copied, First() + FirstIndex, static_cast<size_t>(rest));
        copied += rest;
        FirstIndex = 0;
        RemoveFirst();
    }
    return n;
}

void CircularBuffer::Write(std::span<const uint8_t> src) {
    const int count = static_cast<int>(src.size());
    int written = 0;
    while (written < count) {
        // This also covers a full last chunk that was read completely: the queue is then empty
        // while LastIndex still equals ChunkSize, and a new chunk is started.
        if (LastIndex == ChunkSize) {
            AddLast();
            LastIndex = 0;
        }
        const int room = ChunkSize - LastIndex;
        const int wanted = count - written;
        if (room > wanted) {
            std::memcpy(Last() + LastIndex, src.data() + written, static_cast<size_t>(wanted));
            LastIndex += wanted;
            return;
        }
        // Filling a chunk exactly leaves LastIndex at ChunkSize; the next
        // chunk is added only when more bytes come.
        std::memcpy(Last() + LastIndex, src.data() + written, static_cast<size_t>(room));
        written += room;
        LastIndex = ChunkSize;
    }
}

void CircularBuffer::Drop(int count) {
    // A count beyond the content drops everything; a negative one drops nothing.
    int n = std::min(count, Length());
    while (n > 0) {
        const int rest = ChunkSize - FirstIndex;
        if (rest > n) {
            FirstIndex += n;
            return;
        }
        n -= rest;
        FirstIndex = 0;
        RemoveFirst();
    }
}

// The spans point into the chunks themselves, so use them before those bytes are read, dropped,
// reset or released. Returns how many were filled; if out is too small, they cover only the front
// of the content.
int CircularBuffer::Pieces(std::span<std::span<const uint8_t>> out) const {
    const size_t chunks = bufferQueue_.size();
    int n = 0;
    for (size_t i = 0; i < chunks && static_cast<size_t>(n) < out.size(); ++i) {
        const int from = i == 0 ? FirstIndex : 0;
        const int to = i + 1 == chunks ? LastIndex : ChunkSize;
        if (to > from)
            out[n++] = std::span<const uint8_t>(bufferQueue_[i].get() + from, static_cast<size_t>(to - from));
    }
    return n;
}

void CircularBuffer::Reset() {
    FirstIndex = 0;
    LastIndex = 0;
    while (!bufferQueue_.empty()) RemoveFirst();
    AddLast();
}

void CircularBuffer::Release() {
    FirstIndex = 0;
    LastIndex = 0;
    // Unlike Reset, this frees the memory, cached chunks included; the next Write gets a new chunk
    // through Last().
    bufferQueue_.clear();
    bufferCache_.clear();
}

}  // namespace game
