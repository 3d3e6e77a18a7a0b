#pragma once
// Writers are reused: a frame of battle traffic builds hundreds of payloads,
// and a warm pool makes that allocation-free. Main thread only.
#include <memory>
#include <vector>

#include "netcode/codec/NetworkWriter.h"

namespace netcode {

class PooledNetworkWriter;

class NetworkWriterPool {
public:
    // An empty writer that goes back to the pool when the handle dies.
    static PooledNetworkWriter Get();
    static size_t idleCount();

private:
    friend class PooledNetworkWriter;
    static std::vector<std::unique_ptr<NetworkWriter>>& Idle();
    static void Return(std::unique_ptr<NetworkWriter> writer);
};

class PooledNetworkWriter {
public:
    explicit PooledNetworkWriter(std::unique_ptr<NetworkWriter> writer) : writer_(std::move(writer)) {}
    PooledNetworkWriter(PooledNetworkWriter&&) noexcept = default;
    PooledNetworkWriter& operator=(PooledNetworkWriter&&) noexcept = default;
    ~PooledNetworkWriter() {
        if (writer_) NetworkWriterPool::Return(std::move(writer_));
    }

    NetworkWriter& operator*() const { return *writer_; }
    NetworkWriter* operator->() const { return writer_.get(); }
    NetworkWriter& get() const { return *writer_; }

private:
    std::unique_ptr<NetworkWriter> writer_;
};

}  // namespace netcode
