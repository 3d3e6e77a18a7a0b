#pragma once
// accountd as a real child process for the tests that speak to it over the
// wire: its own data folder, the tests' scramble key, optionally the
// tests' platform key, and raw loopback clients that send one request and
// wait for its answer with a bounded poll.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "wire/dispatch/JsonValue.h"
#include "wire/net/BaseConn.h"
#include "wire/net/MsgBody.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#ifndef GAME_ACCOUNTD_PATH
#error "apps/accountd passes the path of the server these tests start"
#endif

namespace game::test {

struct AccountdOptions {
    std::vector<std::string> args;
    bool platformKey = true;  // the tests' platform key in its environment
};

class AccountdChild {
public:
    using Options = AccountdOptions;
    AccountdChild() : AccountdChild(Options{}) {}
    explicit AccountdChild(Options o)
        : process_(dir_.path(), "accountd", Argv(o.args, dir_.path()), {"GAME_ACCOUNT_KEY", "GAME_PLATFORM_KEY"},
                   Env(o.platformKey)) {
        const std::string line = process_.WaitForLine("accountd listening on 127.0.0.1:", std::chrono::seconds(20));
        port_ = line.empty() ? 0 : std::stoi(line);
    }

    uint16_t port() const { return static_cast<uint16_t>(port_); }
    pid_t pid() const { return process_.pid(); }
    bool running() const { return process_.running(); }
    std::string Errors() const { return process_.Errors(); }
    std::string Output() const { return process_.Output(); }
    const std::filesystem::path& dataDir() const { return dir_.path(); }
    void Kill() { process_.Kill(); }

private:
    static std::vector<std::string> Argv(const std::vector<std::string>& args, const std::filesystem::path& dir) {
        std::vector<std::string> argv = {GAME_ACCOUNTD_PATH, "--port", "0", "--data-dir", dir.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    static std::vector<std::string> Env(bool platformKey) {
        std::vector<std::string> env = {"GAME_ACCOUNT_KEY=" + std::string(kTestKeyHex)};
        if (platformKey) env.push_back("GAME_PLATFORM_KEY=" + PlatformKeyHex(kTestPlatformKey));
        return env;
    }

    testsupport::TempDir dir_;
    testsupport::ChildProcess process_;
    int port_ = 0;
};

// One raw link to the server: sends requests, collects what comes back.
class RawLink {
public:
    explicit RawLink(uint16_t port) : client_(port) {}
    bool connected() const { return client_.connected(); }
    bool closed() const { return client_.closed(); }
    LoopbackClient& client() { return client_; }

    // A request whose argument "0" is the document's JSON text.
    void SendDoc(uint16_t msg, const JsonValue& doc) { SendText(msg, BaseConn::BuildArgText(doc.dump())); }
    void SendText(uint16_t msg, const std::string& text) {
        client_.Send(Frame(BuildBody(msg, text)));
        client_.Poll();
    }
    // The next message with this id, its argument "0" read as a document
    // where it is one; nothing when none came in time.
    std::optional<JsonValue> Await(uint16_t msg, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            client_.Poll();
            const auto frames = DecodeFrames(client_.received);
            for (size_t i = seen_; i < frames.size(); ++i) {
                if (frames[i].id != msg) continue;
                seen_ = i + 1;
                return ArgOf(frames[i].text);
            }
            if (client_.closed() || std::chrono::steady_clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static JsonValue ArgOf(const std::string& text) {
        JsonValue args = JsonValue::parse(text, nullptr, false);
        if (!args.is_object() || !args.contains("0")) return args;
        JsonValue first = args["0"];
        if (first.is_string()) {
            JsonValue inner = JsonValue::parse(first.get<std::string>(), nullptr, false);
            if (!inner.is_discarded()) return inner;
        }
        return first;
    }

private:
    LoopbackClient client_;
    size_t seen_ = 0;
};

}  // namespace game::test
