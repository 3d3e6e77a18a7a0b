#pragma once
// A program of the build run as a child process, its output in files of a
// folder, for tests that drive whole programs. Waits are bounded: a child
// that hangs fails the test instead of stopping the run, and a child still
// running when the object goes is killed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// A whole file as text; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ChildProcess {
public:
    // The environment is this process's without the variables whose names
    // start with one of `dropPrefixes`, plus `extraEnv` ("NAME=value").
    ChildProcess(const std::filesystem::path& dir, std::string_view name, std::vector<std::string> argv,
                 const std::vector<std::string>& dropPrefixes = {}, const std::vector<std::string>& extraEnv = {})
        : out_(dir / (std::string(name) + ".out")), err_(dir / (std::string(name) + ".err")) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            bool drop = false;
            for (const auto& p : dropPrefixes) drop = drop || std::strncmp(*e, p.c_str(), p.size()) == 0;
            if (!drop) env.emplace_back(*e);
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        auto pointers = [](std::vector<std::string>& v) {
            std::vector<char*> p;
            for (auto& s : v) p.push_back(s.data());
            p.push_back(nullptr);
            return p;
        };
        auto argp = pointers(argv);
        auto envp = pointers(env);
        spawned_ = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() {
        if (running()) Kill();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return spawned_ && !exited_; }

    // The rest of the output line after `marker`, once a whole line holds
    // it; empty when the child exits first or the wait runs out.
    std::string WaitForLine(std::string_view marker, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            const std::string out = Output();
            if (const size_t at = out.find(marker); at != std::string::npos) {
                const size_t end = out.find('\n', at);
                if (end != std::string::npos) return out.substr(at + marker.size(), end - at - marker.size());
            }
            if (!running() || Reap(false)) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }
    // The exit code; -1 when it did not exit within the limit.
    int WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (running() && std::chrono::steady_clock::now() < until) {
            if (Reap(false)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exited_ ? exitCode_ : -1;
    }
    void Kill() {
        ::kill(pid_, SIGKILL);
        Reap(true);
    }
    std::string Output() const { return ReadFileText(out_); }
    pid_t pid() const { return pid_; }
    std::string Errors() const { return ReadFileText(err_); }

private:
    bool Reap(bool block) {
        if (!running()) return true;
        int status = 0;
        if (::waitpid(pid_, &status, block ? 0 : WNOHANG) != pid_) return false;
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }

    std::filesystem::path out_, err_;
    pid_t pid_ = 0;
    bool spawned_ = false;
    bool exited_ = false;
    int exitCode_ = 0;
};

}  // namespace testsupport
