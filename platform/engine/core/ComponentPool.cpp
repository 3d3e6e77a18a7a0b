/*
 * Hands out equal blocks, taking freed ones first, then the unused rest of the newest chunk, then
 * a new chunk. Chunks are released only with the pool, so block addresses stay fixed.
 */
#include "engine/core/ComponentPool.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

// A world with a handful of a type starts small; one with thousands gets
// chunks large enough that the walk seldom changes chunk.
constexpr size_t kFirstChunkBlocks = 16;
constexpr size_t kChunkBytesCap = 256 * 1024;

}  // namespace

// Rounds the size up to the alignment, so 20 bytes aligned to 8 take 24. A block must also have
// room for a FreeBlock.
ComponentPool::ComponentPool(size_t size, size_t alignment)
    : stride_((std::max(size, sizeof(FreeBlock)) + alignment - 1) / alignment * alignment),
      alignment_(static_cast<std::align_val_t>(std::max(alignment, alignof(FreeBlock)))),
      nextChunkBlocks_(kFirstChunkBlocks) {
    assert(alignment > 0 && (alignment & (alignment - 1)) == 0);
}

ComponentPool::~ComponentPool() { assert(live_ == 0 && "a component outlived its world's pool"); }

void* ComponentPool::Allocate() {
    ++live_;
    if (free_) {
        FreeBlock* block = free_;
        free_ = block->next;
        return block;
    }
    if (next_ == end_) {
        const size_t blocks = nextChunkBlocks_;
        const size_t bytes = blocks * stride_;
        chunks_.emplace_back(static_cast<std::byte*>(::operator new(bytes, alignment_)), ChunkDeleter{alignment_});
        next_ = chunks_.back().get();
        end_ = next_ + bytes;
        // Doubles from 16 up to the byte cap: 200-byte blocks stop at 1310 a chunk. The outer max
        // keeps very large blocks from shrinking the count.
        nextChunkBlocks_ = std::max(blocks, std::min(blocks * 2, kChunkBytesCap / stride_));
    }
    void* block = next_;
    next_ += stride_;
    return block;
}

void ComponentPool::Free(void* block) noexcept {
    assert(live_ > 0);
    --live_;
    // The list link lives in the freed block itself, so the last block freed is the first reused.
    free_ = ::new (block) FreeBlock{free_};
}

}  // namespace engine
