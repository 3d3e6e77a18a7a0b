#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "wire/net/BaseConn.h"
#include "wire/net/CircularBuffer.h"
#include "wire/net/PacketParser.h"

namespace asio {
class io_context;
}

namespace game {

class BaseServer;

// The account-server connection over one TCP socket. It connects
// asynchronously (a host name is resolved first, blocking), switches the send
// delay off, keeps one receive and one send in flight, cuts frames out of the
// received bytes and writes framed bodies from its send queue.
//
// A connection this side opens completes on a thread of its own; an accepted
// one completes on its server's one I/O context, so a server holds no thread
// per client. Every completion is posted to the main-thread context and
// handled there, so all state below is touched on the main thread only. Each connect attempt has a number: a completion of an
// older attempt (or of a disposed connection) finds nothing to do.
class TCPConn final : public BaseConn {
public:
    TCPConn();
    // server side: a socket a listener accepted (its native handle, owned by
    // the connection from here on)
    TCPConn(int acceptedSocket, BaseServer* server);
    // server side, completing on the server's I/O context, which must
    // outlive the connection and be run by the server
    TCPConn(int acceptedSocket, BaseServer* server, asio::io_context& serverContext);
    ~TCPConn() override;

    // Makes a pooled connection that has ended serve a newly accepted socket.
    void Reset(int acceptedSocket, BaseServer* server);
    // The receive loop of an accepted socket; the main-thread context and the
    // receive handler are set first.
    void StartReceiveForHost();
    BaseServer* myServer = nullptr;
    // Queues bytes exactly as given, no framing and no scrambling: a test
    // server's way of putting broken or oddly cut frames on the wire.
    void SendBytes(std::span<const uint8_t> bytes);

    using BaseConn::Connect;
    std::string Address() const override { return address; }
    void Connect(std::string_view ip, int port) override;
    // Ends the working period (onDisconnect once) and closes the socket; also
    // ends a connect attempt still under way.
    void Disconnect() override;
    bool IsConnected() const { return connected_; }
    // Gives back the memory of both buffers and of the frame being read, for
    // a pooled connection that has ended; Reset takes what it needs again.
    void ReleaseBuffers();
    // Bytes taken off the socket since the current attempt began.
    uint64_t bytesReceived() const { return bytesReceived_; }
    // Why the current attempt's socket could not connect (a refused
    // connection, no route ...); clear while it connects or once connected.
    const std::error_code& connectError() const { return connectError_; }

    // What may wait in the send queue: a peer that stops reading while it
    // keeps asking is closed once its replies pass this, so it cannot hold
    // the process's memory.
    static constexpr size_t kMaxQueuedSendBytes = 4 * 1024 * 1024;
    // Runs of the send queue one write hands the socket (the most the
    // socket layer gathers in one call).
    static constexpr int kMaxGatheredRuns = 64;
    size_t maxQueuedSendBytes = kMaxQueuedSendBytes;

    CircularBuffer recvBuffer;
    CircularBuffer sendBuffer;
    PacketParser parser{recvBuffer};

protected:
    void OnConnect() override;
    void OnDisconnect() override;
    void SendRaw(std::span<const uint8_t> cdata) override;
    void SendFrame(uint16_t msgType, std::string_view json) override;
    // True when the bytes fit under the queue's cap; otherwise closes the link.
    bool RoomToQueue(size_t bytes);
    void DoDispose() override;

private:
    struct Io;
    explicit TCPConn(asio::io_context* serverContext);
    enum class Op { Connect, Receive, Send };

    void Fail(std::string_view warning);
    void CloseSocket();
    auto Completion(Op op);
    void OnConnectCompleted(std::error_code ec);
    void StartReceive();
    void OnReceiveCompleted(std::error_code ec, size_t bytes);
    void StartSend();
    void OnSendCompleted(std::error_code ec, size_t bytes);
    bool Current(uint64_t attempt) const { return attempt == attempt_ && IsWorking(); }

    std::unique_ptr<Io> io_;
    std::string address;  // the remote end of an accepted socket; "" for one this side opened
    uint64_t attempt_ = 0;
    bool connected_ = false;
    bool sending_ = false;
    uint64_t bytesReceived_ = 0;
    std::error_code connectError_;
    // Posted completions hold it weakly: gone with the connection.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
