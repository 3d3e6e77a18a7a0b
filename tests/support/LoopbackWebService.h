#pragma once
// An HTTP service on a free loopback port for the web-request tests: the
// gate list (POST "/GateAddresses/"), the basic info (GET
// "/Func/Armorfront2/BasicInfo.php") and WeChat's token endpoint (GET
// "/sns/oauth2/access_token") answer what the test set, and every
// request is counted and recorded. Handlers run on the server's threads, so
// everything they touch is behind one lock.
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace testsupport {

class LoopbackWebService {
public:
    static constexpr const char* kGatePath = "/GateAddresses/";
    static constexpr const char* kBasicInfoPath = "/Func/Armorfront2/BasicInfo.php";
    static constexpr const char* kWeChatTokenPath = "/sns/oauth2/access_token";

    struct Answer {
        int status = 200;
        std::string body;
    };
    struct Seen {
        int count = 0;
        std::string lastBody;
        std::string lastQuery;  // "a=1&b=2" as sent
        std::string lastContentType;
    };

    LoopbackWebService() {
        auto handle = [this](const httplib::Request& rq, httplib::Response& rs) {
            std::lock_guard lock(mutex_);
            Seen& s = seen_[rq.path];
            ++s.count;
            s.lastBody = rq.body;
            s.lastContentType = rq.get_header_value("Content-Type");
            const size_t q = rq.target.find('?');
            s.lastQuery = q == std::string::npos ? std::string() : rq.target.substr(q + 1);
            const auto a = answers_.find(rq.path);
            if (a == answers_.end()) {
                rs.status = 404;
                return;
            }
            rs.status = a->second.status;
            rs.set_content(a->second.body, "text/plain; charset=utf-8");
        };
        server_.Post(kGatePath, handle);
        server_.Get(kBasicInfoPath, handle);
        server_.Get(kWeChatTokenPath, handle);
        server_.Post("/echo", handle);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A short bounded wait for the listener thread to run.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackWebService() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackWebService(const LoopbackWebService&) = delete;
    LoopbackWebService& operator=(const LoopbackWebService&) = delete;

    bool running() const { return port_ > 0 && server_.is_running(); }
    int port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Origin() + path; }

    void SetAnswer(const std::string& path, int status, std::string body) {
        std::lock_guard lock(mutex_);
        answers_[path] = {status, std::move(body)};
    }
    Seen SeenAt(const std::string& path) const {
        std::lock_guard lock(mutex_);
        const auto s = seen_.find(path);
        return s == seen_.end() ? Seen{} : s->second;
    }
    int Count(const std::string& path) const { return SeenAt(path).count; }

private:
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, Seen> seen_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace testsupport
