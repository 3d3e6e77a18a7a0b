#pragma once
// accountd's web companion for local play and the tests: on a loopback port
// it answers the client's two web look-ups with this server's own address,
// the gate list (an empty POST to "/GateAddresses/": one "host:port" line)
// and the basic info (GET "/Func/Armorfront2/BasicInfo.php": {"ip", "port"}).
// Header-only so that accountd gains it without a change to its build.
//
// A look-up is small and quick, so a peer that holds a connection open
// without finishing its request is cut off after a short read timeout, a
// kept-alive connection lasts a second and a few requests, and a request
// with a body beyond the limit (by its length or chunked) is refused with
// 413 before the body is read.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace game::accountd {

class GateInfoService {
public:
    static constexpr const char* kGatePath = "/GateAddresses/";
    static constexpr const char* kBasicInfoPath = "/Func/Armorfront2/BasicInfo.php";

    // gateHost and gatePort: where clients reach the account server.
    static constexpr size_t kMaxBody = 4096;  // the look-ups carry no more than a query
    static constexpr size_t kThreads = 64;

    GateInfoService(std::string gateHost, int gatePort) : host_(std::move(gateHost)), port_(gatePort) {
        server_.set_payload_max_length(kMaxBody);
        server_.set_read_timeout(std::chrono::seconds(1));
        server_.set_write_timeout(std::chrono::seconds(2));
        server_.set_keep_alive_timeout(1);
        server_.set_keep_alive_max_count(5);
        server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        server_.set_pre_routing_handler([](const httplib::Request& rq, httplib::Response& rs) {
            const bool chunked = rq.has_header("Transfer-Encoding");
            const std::string length = rq.get_header_value("Content-Length");
            const bool tooLong =
                length.size() > 9 || (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > kMaxBody);
            if (!chunked && !tooLong) return httplib::Server::HandlerResponse::Unhandled;
            rs.status = 413;
            rs.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        });
        server_.Post(kGatePath, [this](const httplib::Request&, httplib::Response& rs) {
            rs.set_content(host_ + ":" + std::to_string(port_), "text/plain; charset=utf-8");
        });
        server_.Get(kBasicInfoPath, [this](const httplib::Request&, httplib::Response& rs) {
            rs.set_content(nlohmann::json{{"ip", host_}, {"port", port_}}.dump(), "application/json");
        });
    }
    ~GateInfoService() { Stop(); }
    GateInfoService(const GateInfoService&) = delete;
    GateInfoService& operator=(const GateInfoService&) = delete;

    // Listens on bind:port (0 takes a free port); the bound port, or -1.
    int Start(const std::string& bind, int port) {
        bound_ = port == 0 ? server_.bind_to_any_port(bind) : (server_.bind_to_port(bind, port) ? port : -1);
        if (bound_ <= 0) return bound_ = -1;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A short bounded wait for the listener thread to run.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server_.is_running() ? bound_ : -1;
    }
    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return bound_; }

private:
    std::string host_;
    int port_;
    httplib::Server server_;
    std::thread thread_;
    int bound_ = -1;
};

}  // namespace game::accountd
