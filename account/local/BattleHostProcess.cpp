#include "account/local/BattleHostProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <asio.hpp>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "framework/core/IMainThreadAsync.h"

extern char** environ;

namespace game {

struct BattleHostProcess::Io {
    Io(IMainThreadAsync& m, Events e) : main(m), events(std::move(e)) {}

    IMainThreadAsync& main;
    Events events;
    // Cleared on the main thread when the owner goes: actions already posted
    // then do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
    asio::posix::stream_descriptor input{context};
    asio::posix::stream_descriptor output{context};
    asio::posix::stream_descriptor exitWatch{context};
    asio::steady_timer deadline{context};
    asio::streambuf buffer{MAX_LINE};
    std::string inputText;
    std::thread thread;

    // the child; pid is set before the thread starts, the flags are the I/O
    // thread's until it is joined
    pid_t pid = -1;
    bool ready = false;
    bool outputDone = false;
    bool exited = false;
    std::atomic<bool> reaped{false};

    template <typename F>
    void PostMain(F action) {
        main.Post([alive = alive, action = std::move(action)]() mutable {
            if (*alive) action();
        });
    }

    void WriteInput() {
        asio::async_write(input, asio::buffer(inputText), [this](const asio::error_code&, size_t) {
            // A child that left without reading has closed its end; either way
            // the input is over.
            asio::error_code ignored;
            input.close(ignored);
        });
    }

    void ReadLine() {
        asio::async_read_until(output, buffer, '\n', [this](const asio::error_code& ec, size_t n) {
            if (!ec) {
                std::string line(asio::buffers_begin(buffer.data()), asio::buffers_begin(buffer.data()) + n);
                buffer.consume(n);
                Emit(std::move(line));
                ReadLine();
                return;
            }
            // The end of the output, or a line too long to be one of ours.
            if (ec == asio::error::eof && buffer.size() > 0) {
                std::string rest(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
                buffer.consume(buffer.size());
                Emit(std::move(rest));
            }
            asio::error_code ignored;
            output.close(ignored);
            outputDone = true;
            if (exited || !exitWatch.is_open()) Reap();
        });
    }

    void Emit(std::string line) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (events.onLine) PostMain([cb = events.onLine, line = std::move(line)] { cb(line); });
    }

    void WatchExit() {
        // A process descriptor turns readable when the child ends; without
        // one the end of the output stands for it.
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) return;
        exitWatch.assign(fd);
        exitWatch.async_wait(asio::posix::stream_descriptor::wait_read, [this](const asio::error_code& ec) {
            if (ec) return;
            exited = true;
            // Nothing the host started outlives it (nor holds its output open).
            ::kill(-pid, SIGKILL);
            // What the child wrote before it ended is still read first.
            if (outputDone) Reap();
        });
    }

    void StartDeadline(double seconds) {
        deadline.expires_after(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
        deadline.async_wait([this](const asio::error_code& ec) {
            if (ec || ready || reaped) return;
            ::kill(-pid, SIGKILL);
            if (events.onDeadline) PostMain([cb = events.onDeadline] { cb(); });
        });
    }

    void Reap() {
        if (reaped) return;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
        asio::error_code ignored;
        deadline.cancel();
        exitWatch.close(ignored);
        if (events.onExit) PostMain([cb = events.onExit, status] { cb(status); });
    }

    void Run() {
        // A write to a child that has gone fails here instead of raising a
        // signal that would end the server.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        context.run();
    }
};

BattleHostProcess::BattleHostProcess(IMainThreadAsync& mainThread, Events events)
    : io_(std::make_shared<Io>(mainThread, std::move(events))) {}

BattleHostProcess::~BattleHostProcess() {
    *io_->alive = false;
    if (io_->thread.joinable()) {
        if (io_->pid > 0 && !io_->reaped) ::kill(-io_->pid, SIGKILL);
        io_->work.reset();
        io_->context.stop();
        io_->thread.join();
    }
    if (io_->pid > 0 && !io_->reaped) {
        int status = 0;
        while (::waitpid(io_->pid, &status, 0) < 0 && errno == EINTR) {
        }
        io_->reaped = true;
    }
}

pid_t BattleHostProcess::pid() const { return io_->pid; }

void BattleHostProcess::Ready() {
    asio::post(io_->context, [io = io_.get()] {
        io->ready = true;
        io->deadline.cancel();
    });
}

bool BattleHostProcess::Start(const std::string& program, const std::vector<std::string>& args, std::string input,
                              double deadlineSeconds, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (io_->pid > 0) return fail("a battle host was already started");
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0) return fail(std::string("no pipe: ") + std::strerror(errno));
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return fail(std::string("no pipe: ") + std::strerror(errno));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The server's sockets and files stay the server's.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Its own process group, so that ending the host ends whatever it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return fail("cannot start '" + program + "': " + std::strerror(spawned));
    }

    Io& io = *io_;
    io.pid = pid;
    io.input.assign(in[1]);
    io.output.assign(out[0]);
    io.inputText = std::move(input);
    io.WriteInput();
    io.ReadLine();
    io.WatchExit();
    io.StartDeadline(deadlineSeconds);
    io.thread = std::thread([&io] { io.Run(); });
    return true;
}

}  // namespace game
