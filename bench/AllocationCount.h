#pragma once
// Counts heap allocations, so a benchmark can show that its steady state
// makes none (or how many). It replaces the global operator new, so one
// source of each benchmark program includes it, and no other.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<size_t> gAllocations{0};
}  // namespace bench

// Kept out of line, so the compiler never pairs an inlined free with a new.
[[gnu::noinline]] void* operator new(size_t size) {
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
