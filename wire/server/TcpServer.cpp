/*
 * Accepts TCP clients and serves them from a pool of reusable connections. One I/O thread
 * completes the accepts and posts each result to the main thread, where OnAccepted passes the
 * socket to Serve and asks for the next one. Serve takes a connection from GetOne, starts its
 * receive loop and lists it by address; when it ends, it is unlisted but stays in the pool. Update
 * releases the buffers of ended connections and closes silent ones. Shutdown stops the I/O thread
 * before any socket is closed.
 */
#include "wire/server/TcpServer.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include <unistd.h>

#include <asio.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

constexpr int kBacklog = 100000;  // the kernel caps it at its own limit

// Errors that retrying at once cannot mend: the process or the system is out
// of handles or memory until something is closed.
bool OutOfResources(const std::error_code& ec) {
    return ec == asio::error::no_descriptors || ec == std::errc::too_many_files_open_in_system ||
           ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}
}  // namespace

// The listening socket, every connection's socket, and the one thread they
// all complete on.
struct TcpServer::Io {
    // Declared first and so destroyed last: the acceptor below must not outlive its context.
    asio::io_context context;
    // Keeps run() from returning while no operation is pending, for instance between two accepts.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptSocket;
    std::thread thread;

    ~Io() { Stop(); }

    void Start() {
        // StartHost and Serve both call this, so a thread already running is left alone.
        if (thread.joinable()) return;
        // A stopped context makes run() return at once until it is restarted, so this is what
        // allows a start after Stop.
        context.restart();
        work.emplace(asio::make_work_guard(context));
        thread = std::thread([this] {
            for (;;) {
                try {
                    context.run();
                    return;
                } catch (...) {
                    // A completion only posts; nothing it does is fatal here.
                }
            }
        });
    }
    // Stops the thread with whatever is pending; the sockets are closed on
    // the main thread after that, their completions never run.
    void Stop() {
        if (thread.joinable()) {
            work.reset();
            context.stop();
            // Once the thread is joined nothing else can be using the acceptor, so it can be
            // closed below without a lock.
            thread.join();
        }
        if (acceptSocket) {
            std::error_code ignored;
            acceptSocket->close(ignored);
        }
        acceptSocket.reset();
    }
};

// An accepted socket on its way to a connection; closed if nothing takes it.
struct TcpServer::OwnedSocket {
    int fd = -1;
    ~OwnedSocket() {
        if (fd >= 0) ::close(fd);
    }
    // Leaves -1 behind, so the destructor does not close a handle that now belongs to someone
    // else.
    int Release() { return std::exchange(fd, -1); }
};

TcpServer::TcpServer() : io_(std::make_unique<Io>()) { pool.reserve(TARGET_CONN_COUNT); }

TcpServer::~TcpServer() {
    // Expires the weak references first, so an accept result already posted does not call into
    // this object.
    alive_.reset();
    StopListening();
    poolSubs_.clear();
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) (*it)->Dispose();
}

void TcpServer::InitComponent() {
    BaseServer::InitComponent();
    if (AutoStartServer) StartHost(port);
}

// Opens the listening socket and begins accepting. Each failure is logged and leaves the server as
// it was, not listening; a second call while listening is refused.
void TcpServer::StartHost(int hostPort) {
    if (io_->acceptSocket) {
        DLoger::LError(entity().name() + "：TcpServer已在监听端口：" + std::to_string(boundPort_));
        return;
    }
    if (!actor) {
        DLoger::LError(entity().name() + "：TcpServer没有Actor，无法监听");
        return;
    }
    if (hostPort < 0 || hostPort > 65535) {
        DLoger::LError(entity().name() + "：TcpServer端口无效：" + std::to_string(hostPort));
        return;
    }
    std::error_code ec;
    const asio::ip::address addr = asio::ip::make_address(bindAddress, ec);
    if (ec) {
        DLoger::LError(entity().name() + "：TcpServer监听地址无效：" + bindAddress);
        return;
    }
    const asio::ip::tcp::endpoint endpoint(addr, static_cast<uint16_t>(hostPort));
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(io_->context);
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(kBacklog, ec);
    // Port 0 lets the system choose a free port, so the real number is read back from the socket.
    if (!ec) boundPort_ = acceptor->local_endpoint(ec).port();
    if (ec) {
        DLoger::LError(entity().name() + "：TcpServer监听失败：" + bindAddress + ":" + std::to_string(hostPort) + " " +
                       ec.message());
        return;
    }
    // Stored only after every step has succeeded, since a non-null acceptor is what IsListening
    // reports. After a failure the local acceptor closes itself.
    io_->acceptSocket = std::move(acceptor);
    if (const auto& log = DLogDetail())
        log->L(entity().name() + "：TcpServer开始监听端口：" + std::to_string(boundPort_));
    io_->Start();
    StartAccept();
}

bool TcpServer::IsListening() const { return io_->acceptSocket != nullptr; }

std::string TcpServer::ListenAddress() const {
    if (!io_->acceptSocket) return {};
    std::error_code ec;
    const auto endpoint = io_->acceptSocket->local_endpoint(ec);
    return ec ? std::string() : endpoint.address().to_string();
}

// Keeps one accept in flight: each call arms a single accept, and its handler on the main thread
// decides when to arm the next.
void TcpServer::StartAccept() {
    if (!io_->acceptSocket) return;
    // Fetched here on the main thread, so the completion on the I/O thread need not touch the
    // actor member.
    IMainThreadAsync* context = actor.get();
    io_->acceptSocket->async_accept(
        [this, context, weak = std::weak_ptr<int>(alive_)](std::error_code ec, asio::ip::tcp::socket socket) {
            // Shared with the posted call: if that call is dropped, or finds the server gone, the
            // last reference closes the handle.
            auto owned = std::make_shared<OwnedSocket>();
            if (!ec) {
                std::error_code released;
                // Takes the handle away from the asio socket, whose destructor would otherwise
                // close it when this handler returns.
                owned->fd = socket.release(released);
                if (released) {
                    owned->fd = -1;
                    ec = released;
                }
            }
            context->Post([this, weak, ec, owned] {
                if (!weak.expired()) OnAccepted(ec, owned);
            });
        });
}

void TcpServer::OnAccepted(std::error_code ec, std::shared_ptr<OwnedSocket> socket) {
    // A result posted before listening stopped can still arrive; its socket is then closed by its
    // holder.
    if (!io_->acceptSocket) return;
    if (ec) {
        if (ec == asio::error::operation_aborted) return;
        if (OutOfResources(ec)) {
            // The pending connection stays in the backlog and would fail
            // again at once: one line per streak, and a pause between tries.
            if (acceptFailures_++ == 0)
                DLoger::LError("accept error " + ec.message() + "，" + std::to_string(acceptBackoff) + "秒后重试");
            // The lower bound keeps a zero or negative acceptBackoff from retrying without a
            // pause. If listening has stopped by then, StartAccept returns at once.
            Invoke([this] { StartAccept(); }, std::max(0.001f, acceptBackoff));
            return;
        }
        DLoger::LError("accept error " + ec.message());
        StartAccept();
        return;
    }
    if (acceptFailures_ > 0) {
        if (const auto& log = DLogWarning()) log->L("恢复接入，此前连续失败" + std::to_string(acceptFailures_) + "次");
        acceptFailures_ = 0;
    }
    Serve(*socket);
    StartAccept();
}

// Feeds in a socket accepted elsewhere. The server owns it from here on and closes it if it is
// refused; no listening socket is needed.
void TcpServer::TakeAccepted(int nativeSocket) {
    OwnedSocket socket;
    socket.fd = nativeSocket;
    Serve(socket);
}

void TcpServer::Serve(OwnedSocket& socket) {
    try {
        TCPConn& conn = GetOne(socket);
        // The main-thread context and handler must be set before receiving begins. The I/O thread
        // is started here too, since TakeAccepted can get here without StartHost.
        conn.Init(actor.get(), msgHandler);
        io_->Start();
        conn.StartReceiveForHost();
        // Starting the receive loop may already have ended the connection; listing it then would
        // leave an entry that no later disconnect removes.
        if (conn.IsWorking()) dicPool.emplace(conn.Address(), &conn);
    } catch (const std::exception& e) {
        // Refused, not fatal: the socket closes and the next client may find
        // a connection that has ended meanwhile.
        DLoger::LError(e.what());
    }
}

// Reuses the first pooled connection that allows it and adds a new one only when there is none.
// Entries keep their position until OnDestroy, so index i means the same connection in pool and
// lastBeat_.
TCPConn& TcpServer::GetOne(OwnedSocket& socket) {
    for (size_t i = 0; i < pool.size(); ++i) {
        TCPConn& conn = *pool[i];
        if (!conn.CanReuse()) continue;
        conn.Reset(socket.Release(), this);
        // Starts the silence count afresh, so the previous client's idle time is not charged to
        // the new one.
        lastBeat_[i] = clock_;
        if (const auto& log = DLogDetail())
            log->L(entity().name() + "，" + conn.Address() + "，连接池中重复利用，index：" + std::to_string(i));
        return conn;
    }
    // Compares by value even across signedness, so a negative limit would count as reached. The
    // socket has not been released yet, so its holder closes it after the throw.
    if (std::cmp_greater_equal(pool.size(), maxConnCount))
        throw std::runtime_error("Tcp池已满，最大连接数量为" + std::to_string(maxConnCount) + "，可能受到攻击");
    auto conn = std::make_unique<TCPConn>(socket.Release(), this, io_->context);
    // Subscribed once, when the connection is created; the reuse path above adds no second
    // subscription.
    poolSubs_.push_back(
        conn->onDisconnect.Subscribe([this](BaseConn& c) { OnConnDisconnect(static_cast<TCPConn&>(c)); }));
    if (const auto& log = DLogDetail())
        log->L(entity().name() + "，" + conn->Address() + "，在连接池中新建，index：" + std::to_string(pool.size()));
    pool.push_back(std::move(conn));
    lastBeat_.push_back(clock_);
    return *pool.back();
}

void TcpServer::OnConnDisconnect(TCPConn& conn) {
    const std::string address = conn.Address();
    // Several connections can be listed under one address, so the pointer picks out the entry to
    // remove.
    for (auto [it, end] = dicPool.equal_range(address); it != end; ++it) {
        if (it->second == &conn) {
            dicPool.erase(it);
            break;
        }
    }
    endedUnreleased_.push_back(&conn);
    if (onConnDisconnect.listenerCount() > 0) onConnDisconnect.Invoke(address);
}

void TcpServer::Update() {
    // Unscaled time keeps timeouts in real seconds when game time is slowed or paused.
    clock_ += engine::Time::unscaledDeltaTime();
    // Not at the end itself: the handler that ended the connection may still
    // be reading the frame it was given.
    for (TCPConn* conn : endedUnreleased_) conn->ReleaseBuffers();
    endedUnreleased_.clear();
    // A timeout of 4 sweeps every 0.5 seconds and one of 60 every second. Zero or less switches
    // the check off.
    if (heartbeatTimeout > 0 && clock_ - lastSweep_ >= std::min(1.0, heartbeatTimeout / 8.0)) {
        lastSweep_ = clock_;
        SweepIdle();
    }
}

// Turns the heartBeated flag into a time: a set flag is cleared and stamped with the current
// clock. With a timeout of 4, a connection last stamped at 10.0 survives a sweep at 14.0, since
// the difference must exceed 4, and is closed by one at 14.5.
void TcpServer::SweepIdle() {
    std::vector<TCPConn*> idle;
    for (size_t i = 0; i < pool.size(); ++i) {
        TCPConn& conn = *pool[i];
        if (!conn.IsWorking()) continue;
        if (conn.heartBeated) {
            conn.heartBeated = false;
            lastBeat_[i] = clock_;
        } else if (clock_ - lastBeat_[i] > heartbeatTimeout) {
            idle.push_back(&conn);
        }
    }
    // Closing waits until the pool has been walked, because Disconnect runs handlers that may
    // change the server's lists.
    for (TCPConn* conn : idle) {
        if (const auto& log = DLogWarning()) log->L("心跳超时，关闭连接：" + conn->Address());
        conn->Disconnect();
    }
}

void TcpServer::DoActionToAllConn(const std::function<void(TCPConn&)>& action) {
    // A snapshot: the action may end a connection, which unlists it.
    std::vector<TCPConn*> live;
    live.reserve(dicPool.size());
    for (const auto& [address, conn] : dicPool) live.push_back(conn);
    // Checked again for each one, since an earlier action may have ended a connection later in the
    // snapshot.
    for (TCPConn* conn : live)
        if (conn->IsWorking()) action(*conn);
}

TCPConn* TcpServer::FindConn(const std::string& address) const {
    const auto it = dicPool.find(address);
    return it == dicPool.end() ? nullptr : it->second;
}

// The pooled connections complete on the same context, so this halts their traffic as well as
// accepting.
void TcpServer::StopListening() {
    if (io_) io_->Stop();
}

void TcpServer::OnDestroy() {
    BaseServer::OnDestroy();
    // The order matters: posted accepts are disarmed, then the I/O thread is joined, and only then
    // are the connections ended, so none of their completions runs during teardown.
    alive_.reset();
    StopListening();
    dicPool.clear();
    // Unwired first, so ending the connections raises nothing.
    poolSubs_.clear();
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        (*it)->Disconnect();
        (*it)->Dispose();
    }
    pool.clear();
    lastBeat_.clear();
    endedUnreleased_.clear();
}

// Makes the listening, capacity and timing settings available by name to scene data.
void RegisterTcpServerTypes() {
    engine::ComponentRegistry::Register<TcpServer>("TcpServer")
        .Field("port", &TcpServer::port)
        .Field("AutoStartServer", &TcpServer::AutoStartServer)
        .Field("bindAddress", &TcpServer::bindAddress)
        .Field("maxConnCount", &TcpServer::maxConnCount)
        .Field("heartbeatTimeout", &TcpServer::heartbeatTimeout)
        .Field("acceptBackoff", &TcpServer::acceptBackoff);
}

}  // namespace game
