#include "wire/net/TCPConn.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include <asio.hpp>

#include "wire/net/TEncryption.h"
#include "framework/core/ExceptionText.h"

namespace game {

// The socket machinery, kept out of the header. A connection this side
// opens has its own context and completion thread, started with the first
// attempt; an accepted one uses its server's context and starts nothing.
struct TCPConn::Io {
    std::unique_ptr<asio::io_context> own;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::io_context* context = nullptr;
    std::unique_ptr<asio::ip::tcp::socket> socket;
    std::thread thread;
    // The runs of the send queue for the next gathered write.
    std::vector<asio::const_buffer> gather;

    explicit Io(asio::io_context* shared) {
        if (!shared) {
            own = std::make_unique<asio::io_context>();
            work.emplace(asio::make_work_guard(*own));
        }
        context = shared ? shared : own.get();
    }
    void Start() {
        if (!own || thread.joinable()) return;
        thread = std::thread([this] {
            for (;;) {
                try {
                    own->run();
                    return;
                } catch (...) {
                    // A completion only posts; nothing it does is fatal here.
                }
            }
        });
    }
    void Stop() {
        if (!own) return;
        work.reset();
        own->stop();
        if (thread.joinable()) thread.join();
    }
};

namespace {
std::string ErrorText(const std::error_code& ec) { return ec.message() + " (" + std::to_string(ec.value()) + ")"; }
}  // namespace

TCPConn::TCPConn() : TCPConn(nullptr) {}

TCPConn::TCPConn(asio::io_context* serverContext) : io_(std::make_unique<Io>(serverContext)) {
    connType = ConnType::Connect;
}

TCPConn::TCPConn(int acceptedSocket, BaseServer* server) : TCPConn() { Reset(acceptedSocket, server); }

TCPConn::TCPConn(int acceptedSocket, BaseServer* server, asio::io_context& serverContext) : TCPConn(&serverContext) {
    Reset(acceptedSocket, server);
}

TCPConn::~TCPConn() { Dispose(); }

void TCPConn::Reset(int acceptedSocket, BaseServer* server) {
    ++attempt_;
    SetWorking(true);
    connType = ConnType::Accept;
    myServer = server;
    sending_ = false;
    bytesReceived_ = 0;
    CloseSocket();
    recvBuffer.Reset();
    sendBuffer.Reset();
    parser.Reset();
    heartBeated = true;
    lockForMsg.clear();
    address.clear();

    sockaddr_storage local{};
    socklen_t length = sizeof local;
    const int family =
        ::getsockname(acceptedSocket, reinterpret_cast<sockaddr*>(&local), &length) == 0 ? local.ss_family : AF_UNSPEC;
    const bool v6 = family == AF_INET6;
    io_->socket = std::make_unique<asio::ip::tcp::socket>(*io_->context);
    std::error_code ec;
    io_->socket->assign(v6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), acceptedSocket, ec);
    if (ec) {
        ::close(acceptedSocket);
        io_->socket.reset();
        DLoger::LError("TCPConn无法接管接入的Socket：" + ErrorText(ec));
        return;
    }
    // Only an IP socket has an address to tell; any other stream (a socket
    // pair handed over) keeps the empty one.
    if (family != AF_INET && family != AF_INET6) {
        connected_ = true;
        return;
    }
    io_->socket->set_option(asio::ip::tcp::no_delay(true), ec);
    const auto remote = io_->socket->remote_endpoint(ec);
    if (!ec) {
        const std::string ip = remote.address().to_string();
        address = (remote.address().is_v6() ? "[" + ip + "]" : ip) + ":" + std::to_string(remote.port());
    }
    connected_ = true;
}

void TCPConn::StartReceiveForHost() {
    if (!io_->socket || !IsWorking()) {
        DLoger::LError("TCPConn没有可用的Socket，无法开始接收");
        OnDisconnect();
        return;
    }
    std::string keyError;
    if (!TEncryption::EnsureKey(&keyError)) {
        DLoger::LError("通信密钥不可用，无法接收：" + keyError);
        Disconnect();
        return;
    }
    if (!mainThreadContext) {
        DLoger::LError("TCPConn没有MainThread环境，无法接收");
        Disconnect();
        return;
    }
    io_->Start();
    StartReceive();
}

void TCPConn::SendBytes(std::span<const uint8_t> bytes) {
    if (!io_->socket || !connected_) {
        if (const auto& log = DLog()) log->L("Socket尚未连接");
        return;
    }
    if (!RoomToQueue(bytes.size())) return;
    sendBuffer.Write(bytes);
    if (!sending_) StartSend();
}

// The completion handler of one operation. It runs on the completion thread,
// so it holds only what was taken on the main thread when the operation
// started: the context (which outlives the connection; the thread is joined
// before the connection goes), a weak token and the attempt number.
auto TCPConn::Completion(Op op) {
    return [this, context = mainThreadContext, weak = std::weak_ptr<int>(alive_), op, attempt = attempt_](
               std::error_code ec, size_t bytes = 0) {
        context->Post([this, weak, op, attempt, ec, bytes] {
            if (weak.expired() || !Current(attempt)) return;
            switch (op) {
                case Op::Connect: OnConnectCompleted(ec); break;
                case Op::Receive: OnReceiveCompleted(ec, bytes); break;
                case Op::Send: OnSendCompleted(ec, bytes); break;
            }
        });
    };
}

void TCPConn::Fail(std::string_view warning) {
    if (const auto& log = DLogWarning()) log->L(warning);
    CloseSocket();
    OnDisconnect();
}

void TCPConn::Connect(std::string_view ip, int port) {
    if (IsDisposed()) {
        DLoger::LError("TCPConn已释放，无法连接");
        return;
    }
    ++attempt_;
    SetWorking(true);
    connected_ = false;
    sending_ = false;
    bytesReceived_ = 0;
    connectError_.clear();
    // The old socket goes first: its pending operations read into the
    // buffers that are reset below.
    CloseSocket();
    recvBuffer.Reset();
    sendBuffer.Reset();
    parser.Reset();

    std::string keyError;
    if (!TEncryption::EnsureKey(&keyError)) {
        DLoger::LError("通信密钥不可用，无法连接：" + keyError);
        OnDisconnect();
        return;
    }
    if (!mainThreadContext) {
        DLoger::LError("TCPConn没有MainThread环境，无法连接");
        OnDisconnect();
        return;
    }
    if (port < 1 || port > 65535) {
        DLoger::LError("TCPConn端口无效：" + std::to_string(port));
        OnDisconnect();
        return;
    }

    const std::string host(ip);
    std::error_code ec;
    asio::ip::address addr = asio::ip::make_address(host, ec);
    if (ec) {
        if (const auto& log = DLogWarning()) log->L("ip：" + host + "无法转化为IPAddress对象，开始DNS解析");
        asio::ip::tcp::resolver resolver(*io_->context);
        auto results = resolver.resolve(host, std::to_string(port), ec);
        // No fallback address: an unresolved gate fails this attempt and the
        // owner moves on to the next one.
        if (ec || results.empty()) {
            connectError_ = ec ? ec : std::make_error_code(std::errc::host_unreachable);
            Fail("DNS解析错误：" + (ec ? ErrorText(ec) : std::string("没有地址")) + "，本次连接失败");
            return;
        }
        addr = results.begin()->endpoint().address();
        if (const auto& log = DLogWarning()) log->L("DNS解析出IP为" + addr.to_string() + "：" + std::to_string(port));
    }
    const asio::ip::tcp::endpoint endpoint(addr, static_cast<uint16_t>(port));

    io_->Start();
    io_->socket = std::make_unique<asio::ip::tcp::socket>(*io_->context);
    auto& socket = *io_->socket;
    socket.open(endpoint.protocol(), ec);
    if (!ec) socket.set_option(asio::ip::tcp::no_delay(true), ec);
    if (ec) {
        connectError_ = ec;
        Fail("连接失败：" + ErrorText(ec));
        return;
    }
    socket.async_connect(endpoint, Completion(Op::Connect));
}

void TCPConn::OnConnectCompleted(std::error_code ec) {
    if (!io_->socket) return;
    if (ec) {
        connectError_ = ec;
        Fail("连接失败：" + ErrorText(ec));
        return;
    }
    connected_ = true;
    const uint64_t attempt = attempt_;
    OnConnect();
    if (Current(attempt) && io_->socket) StartReceive();
}

void TCPConn::StartReceive() {
    if (!io_->socket) return;
    uint8_t* at = recvBuffer.Last() + recvBuffer.LastIndex;
    const size_t room = static_cast<size_t>(CircularBuffer::ChunkSize - recvBuffer.LastIndex);
    io_->socket->async_read_some(asio::buffer(at, room), Completion(Op::Receive));
}

void TCPConn::OnReceiveCompleted(std::error_code ec, size_t bytes) {
    if (!io_->socket) return;
    if (ec || bytes == 0) {
        // End of stream or a broken socket: the conversation is over.
        Disconnect();
        return;
    }
    bytesReceived_ += bytes;
    recvBuffer.LastIndex += static_cast<int>(bytes);
    if (recvBuffer.LastIndex == CircularBuffer::ChunkSize) {
        recvBuffer.AddLast();
        recvBuffer.LastIndex = 0;
    }
    const uint64_t attempt = attempt_;
    for (;;) {
        bool ready = false;
        try {
            ready = parser.Parse();
        } catch (const PacketError& e) {
            // The peer in the line: a prober is told apart from a client.
            DLoger::LError(address.empty() ? std::string(e.what()) : std::string(e.what()) + "，来自" + address);
            Disconnect();
            return;
        }
        if (!ready) break;
        std::span<uint8_t> body = parser.GetPacket();
        try {
            OnReceive(body);
        } catch (const std::exception& e) {
            DLoger::LError("TCPConn执行回调错误：" + ExceptionText(e));
        } catch (...) {
            DLoger::LError("TCPConn执行回调错误：" + UnknownExceptionText());
        }
        // A handler that ended the conversation gets no more of its frames.
        if (!Current(attempt)) return;
    }
    if (io_->socket) StartReceive();
}

bool TCPConn::RoomToQueue(size_t bytes) {
    if (static_cast<size_t>(sendBuffer.Length()) + bytes <= maxQueuedSendBytes) return true;
    if (const auto& log = DLogWarning())
        log->L("Send queue over " + std::to_string(maxQueuedSendBytes) + " bytes, the peer reads nothing: closing " +
               address);
    Disconnect();
    return false;
}

void TCPConn::SendRaw(std::span<const uint8_t> cdata) {
    if (!io_->socket || !connected_) {
        if (const auto& log = DLog()) log->L("Socket尚未连接");
        return;
    }
    if (!RoomToQueue(cdata.size() + 4)) return;
    const auto length = static_cast<uint32_t>(cdata.size());
    const uint8_t prefix[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    sendBuffer.Write(prefix);
    sendBuffer.Write(cdata);
    if (!sending_) StartSend();
}

void TCPConn::SendFrame(uint16_t msgType, std::string_view json) {
    if (!io_->socket || !connected_) {
        if (const auto& log = DLog()) log->L("Socket尚未连接");
        return;
    }
    const size_t bodySize = 2 + json.size();
    if (!RoomToQueue(bodySize + 4)) return;
    const auto n = static_cast<uint32_t>(bodySize);
    const uint8_t head[6] = {static_cast<uint8_t>(n),       static_cast<uint8_t>(n >> 8),
                             static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24),
                             static_cast<uint8_t>(msgType), static_cast<uint8_t>(msgType >> 8)};
    // The frame is laid straight into the queue's chunks, head then text,
    // and each run is scrambled where it lies; the length stays clear.
    sendBuffer.WriteInPlace(bodySize + 4, [&](std::span<uint8_t> run, size_t at) {
        size_t filled = 0;
        if (at < sizeof head) {
            filled = std::min(run.size(), sizeof head - at);
            std::memcpy(run.data(), head + at, filled);
            const size_t bodyFrom = std::max<size_t>(at, 4);
            if (bodyFrom < at + filled)
                TEncryption::EncryptAt(run.subspan(bodyFrom - at, at + filled - bodyFrom), bodyFrom - 4);
        }
        // The text goes in scrambled, in the one pass that copies it.
        if (filled < run.size())
            TEncryption::EncryptInto(run.subspan(filled),
                                     reinterpret_cast<const uint8_t*>(json.data()) + (at + filled - sizeof head),
                                     at + filled - 4);
    });
    if (!sending_) StartSend();
}

void TCPConn::StartSend() {
    if (sendBuffer.Length() == 0 || !io_->socket) {
        sending_ = false;
        return;
    }
    // The whole queue in one gathered write, up to what one system call
    // takes; whatever the socket does not take goes with the next one.
    std::span<const uint8_t> runs[kMaxGatheredRuns];
    const int count = sendBuffer.Pieces(runs);
    auto& gather = io_->gather;
    gather.clear();
    for (int i = 0; i < count; ++i) gather.emplace_back(runs[i].data(), runs[i].size());
    sending_ = true;
    io_->socket->async_write_some(gather, Completion(Op::Send));
}

void TCPConn::OnSendCompleted(std::error_code ec, size_t bytes) {
    sending_ = false;
    if (!io_->socket) return;
    // A connection that silently stops sending would look alive forever:
    // drop it so the owner reconnects.
    if (ec) {
        DLoger::LError("Socket发送错误" + ErrorText(ec));
        Disconnect();
        return;
    }
    if (bytes == 0) {
        DLoger::LError("对方已断开");
        Disconnect();
        return;
    }
    sendBuffer.Drop(static_cast<int>(bytes));
    StartSend();
}

void TCPConn::OnConnect() { BaseConn::OnConnect(); }

void TCPConn::OnDisconnect() {
    if (!IsWorking()) return;
    SetWorking(false);
    connected_ = false;
    BaseConn::OnDisconnect();
}

void TCPConn::Disconnect() {
    // Closed before the listeners run: one of them may connect again at once.
    CloseSocket();
    OnDisconnect();
}

void TCPConn::CloseSocket() {
    connected_ = false;
    sending_ = false;
    if (!io_ || !io_->socket) return;
    std::error_code ignored;
    if (io_->socket->is_open()) {
        io_->socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        io_->socket->close(ignored);
    }
    io_->socket.reset();
}

void TCPConn::ReleaseBuffers() {
    if (IsWorking()) return;
    recvBuffer.Release();
    sendBuffer.Release();
    parser.Release();
}

void TCPConn::DoDispose() {
    BaseConn::DoDispose();
    CloseSocket();
    io_->Stop();
    alive_.reset();
}

}  // namespace game
