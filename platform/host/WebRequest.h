#pragma once
// One HTTP request of the game's web services (gate list, basic info, test
// tools), carried by cpp-httplib. Perform blocks the calling thread; Start
// runs the same request on a worker thread and hands back a handle that the
// main thread polls, so no game code ever runs on the worker. HTTPS checks
// the server's certificate unless a setting turns that off.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace host {

struct WebResult {
    bool answered = false;  // an HTTP answer arrived, whatever its status
    int status = 0;
    std::string body;   // the answer's bytes as they came
    std::string error;  // why it failed: a network error or "HTTP <status>"

    bool succeeded() const { return answered && status >= 200 && status < 300; }
};

// Filled by the worker; read on the main thread once done() is true.
class PendingWebRequest {
public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    const WebResult& result() const { return result_; }

private:
    friend class WebRequest;
    std::atomic<bool> done_{false};
    WebResult result_;
};

class WebRequest {
public:
    enum class Method { Get, Post };

    static WebRequest Get(std::string url);
    static WebRequest Post(std::string url, std::string body, std::string contentType);
    // The fields form-encoded, in the given order.
    static WebRequest PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields);

    Method method = Method::Get;
    std::string url;  // "http://", "https://" or no scheme (plain HTTP)
    std::string body;
    std::string contentType;
    bool verifyCertificates = true;  // HTTPS only
    std::string caCertFile;          // empty: the system's trusted certificates
    int timeoutMs = 20000;           // connecting, and each read and write

    WebResult Perform() const;
    std::shared_ptr<const PendingWebRequest> Start() const;
};

// Resumes a routine once the request has finished. Built out of line: a
// lambda written inside a co_await expression is destroyed twice by g++ 12.
engine::WaitUntil Finished(std::shared_ptr<const PendingWebRequest> pending);

// application/x-www-form-urlencoded, with every byte outside the unreserved
// set percent-encoded.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields);
std::string UrlEscape(std::string_view text);

// The text without a leading UTF-8 byte-order mark; only an answer of more
// than two bytes can carry one.
std::string StripByteOrderMark(std::string_view bytes);

}  // namespace host
