#pragma once
// Storage for the components of one type in one world. Components made one
// after another lie one after another in chunks of equal blocks, so a frame
// walk over the behaviours of a type reads memory in order instead of
// hopping between separate heap allocations. A freed block is reused by the
// next component of the type. The standard pool resources sort blocks by size
// class, which rounds sizes up and mixes types of similar size, so the world
// keeps one of these per type instead.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class ComponentPool {
public:
    ComponentPool(size_t size, size_t alignment);
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // Returns uninitialised storage for one component.
    void* Allocate();
    // Takes back a block whose component has been destroyed.
    void Free(void* block) noexcept;
    // Makes a T in a block; the block comes back if the constructor throws.
    template <typename T, typename... A>
    T* Construct(A&&... args) {
        void* block = Allocate();
        try {
            return ::new (block) T(std::forward<A>(args)...);
        } catch (...) {
            Free(block);
            throw;
        }
    }

    size_t blockSize() const { return stride_; }
    size_t liveCount() const { return live_; }

private:
    struct ChunkDeleter {
        std::align_val_t alignment;
        void operator()(std::byte* chunk) const noexcept { ::operator delete(chunk, alignment); }
    };
    struct FreeBlock {
        FreeBlock* next;
    };

    size_t stride_;
    std::align_val_t alignment_;
    std::vector<std::unique_ptr<std::byte, ChunkDeleter>> chunks_;
    std::byte* next_ = nullptr;  // the unused rest of the newest chunk
    std::byte* end_ = nullptr;
    size_t nextChunkBlocks_;
    FreeBlock* free_ = nullptr;
    size_t live_ = 0;
};

}  // namespace engine
