#pragma once
// A stand-in for WeChat's OAuth token endpoint on a free loopback port: GET
// "/sns/oauth2/access_token" answers the JSON document the test set for a
// code (WeChat's error answer for any other code), and records every query.
// Handlers run on the server's threads, so what they touch is behind a lock.
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace testsupport {

class WeChatTokenService {
public:
    static constexpr const char* kTokenPath = "/sns/oauth2/access_token";
    static constexpr const char* kErrorAnswer = R"({"errcode":40029,"errmsg":"invalid code"})";

    WeChatTokenService() {
        server_.Get(kTokenPath, [this](const httplib::Request& rq, httplib::Response& rs) {
            std::lock_guard lock(mutex_);
            const size_t q = rq.target.find('?');
            queries_.push_back(q == std::string::npos ? std::string() : rq.target.substr(q + 1));
            if (status_ != 200) {
                rs.status = status_;
                return;
            }
            const auto it = answers_.find(rq.get_param_value("code"));
            rs.set_content(it == answers_.end() ? std::string(kErrorAnswer) : it->second, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A short bounded wait for the listener thread to run.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WeChatTokenService() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    WeChatTokenService(const WeChatTokenService&) = delete;
    WeChatTokenService& operator=(const WeChatTokenService&) = delete;

    bool running() const { return port_ > 0 && server_.is_running(); }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The answer for a login code: an access token, a refresh token and the
    // open id, as WeChat sends them.
    void AnswerCode(const std::string& code, const std::string& openid) {
        std::lock_guard lock(mutex_);
        answers_[code] = R"({"access_token":"ACCESS-)" + code + R"(","expires_in":7200,"refresh_token":"REFRESH-)" +
                         code + R"(","openid":")" + openid + R"(","scope":"snsapi_userinfo"})";
    }
    // Every request answered with this HTTP status and no body, until reset to 200.
    void FailWith(int status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    std::vector<std::string> Queries() const {
        std::lock_guard lock(mutex_);
        return queries_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    std::vector<std::string> queries_;
    int status_ = 200;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testsupport
