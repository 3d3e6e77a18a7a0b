/*
 * Keeps reset writers in one list per thread. Get hands out an idle writer, or a new one when none
 * is left, and the handle's destructor passes it back through Return.
 */
#include "netcode/codec/NetworkWriterPool.h"

namespace netcode {

namespace {
// A burst larger than this is served but not all kept.
constexpr size_t kMaxIdle = 64;
}  // namespace

std::vector<std::unique_ptr<NetworkWriter>>& NetworkWriterPool::Idle() {
    static thread_local std::vector<std::unique_ptr<NetworkWriter>> idle;
    return idle;
}

PooledNetworkWriter NetworkWriterPool::Get() {
    auto& idle = Idle();
    if (idle.empty()) return PooledNetworkWriter(std::make_unique<NetworkWriter>());
    auto writer = std::move(idle.back());
    idle.pop_back();
    return PooledNetworkWriter(std::move(writer));
}

size_t NetworkWriterPool::idleCount() { return Idle().size(); }

void NetworkWriterPool::Return(std::unique_ptr<NetworkWriter> writer) {
    auto& idle = Idle();
    if (idle.size() >= kMaxIdle) return;
    // Reset before storing, so Get can hand the writer out without clearing it.
    writer->Reset();
    idle.push_back(std::move(writer));
}

}  // namespace netcode
