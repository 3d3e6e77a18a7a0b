/*
 * Turns a request into an HTTP exchange and reports every outcome as a WebResult instead of an
 * exception. Perform blocks its caller; Start runs it on a detached thread and returns a shared
 * object, which Finished turns into a condition a coroutine can wait on. The text helpers below
 * build form bodies and clean up answers, and hold no state.
 */
#include "host/WebRequest.h"

#include <chrono>
#include <exception>
#include <thread>

#include <httplib.h>

namespace host {
namespace {

struct SplitUrl {
    std::string origin;  // scheme://host[:port]
    std::string path;    // from the first "/" after the host, with the query
};

bool Split(std::string_view url, SplitUrl& out) {
    std::string full(url);
    if (full.find("://") == std::string::npos) full = "http://" + full;
    const size_t scheme = full.find("://");
    const std::string name = full.substr(0, scheme);
    // The comparison is case-sensitive, so "HTTP" is refused.
    if (name != "http" && name != "https") return false;
    const size_t pathStart = full.find('/', scheme + 3);
    out.origin = full.substr(0, pathStart);
    out.path = pathStart == std::string::npos ? "/" : full.substr(pathStart);
    return out.origin.size() > scheme + 3;
}

// A carriage return or line feed ends a line in an HTTP/1.1 header, so neither may appear in the
// URL or content type.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

WebRequest WebRequest::Get(std::string url) {
    WebRequest r;
    r.url = std::move(url);
    return r;
}

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType) {
    WebRequest r;
    r.method = Method::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

WebRequest WebRequest::PostForm(std::string url, const std::vector<std::pair<std::string, std::string>>& fields) {
    return Post(std::move(url), FormEncode(fields), "application/x-www-form-urlencoded");
}

WebResult WebRequest::Perform() const {
    WebResult out;
    SplitUrl u;
    if (!Split(url, u) || HasLineBreak(url) || HasLineBreak(contentType)) {
        out.error = "invalid URL";
        return out;
    }
    try {
        httplib::Client client(u.origin);
        if (!client.is_valid()) {
            out.error = "invalid URL";
            return out;
        }
        const auto timeout = std::chrono::milliseconds(timeoutMs);
        // The limit applies to connecting, reading and writing separately, so a whole exchange can
        // take longer than timeoutMs.
        client.set_connection_timeout(timeout);
        client.set_read_timeout(timeout);
        client.set_write_timeout(timeout);
        // A redirect could lead an HTTPS request to plain HTTP.
        client.set_follow_location(false);
        client.enable_server_certificate_verification(verifyCertificates);
        if (!caCertFile.empty()) client.set_ca_cert_path(caCertFile);
        const std::string type = contentType.empty() ? "application/x-www-form-urlencoded" : contentType;
        httplib::Result r = method == Method::Get ? client.Get(u.path) : client.Post(u.path, body, type);
        // An empty result means no HTTP response arrived; answered stays false and status keeps
        // its default.
        if (!r) {
            out.error = httplib::to_string(r.error());
            return out;
        }
        out.answered = true;
        out.status = r->status;
        out.body = std::move(r->body);
        // An error status still counts as answered and keeps its body, so a caller can read both.
        if (!out.succeeded()) out.error = "HTTP " + std::to_string(out.status);
    } catch (const std::exception& e) {
        // Drops anything filled in before the exception, so a failure never carries half an
        // answer.
        out = {};
        out.error = e.what();
    }
    return out;
}

std::shared_ptr<const PendingWebRequest> WebRequest::Start() const {
    auto pending = std::make_shared<PendingWebRequest>();
    // The thread owns a copy of the request and a share of the result, so the caller may drop both
    // while it runs.
    std::thread([pending, request = *this] {
        pending->result_ = request.Perform();
        // Must come after result_ is written: the release store publishes the result to a thread
        // that sees the flag with an acquire load.
        pending->done_.store(true, std::memory_order_release);
    }).detach();
    return pending;
}

engine::WaitUntil Finished(std::shared_ptr<const PendingWebRequest> pending) {
    return engine::WaitUntil{[pending = std::move(pending)] { return pending->done(); }};
}

std::string UrlEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // Plain char may be signed; without the cast, bytes above 127 could give a negative index
        // into kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            // The high four bits come first: "/" is 0x2F, giving digits 2 and 15, so "%2F". A
            // space becomes "%20", not "+".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Every pair adds at least "=", so out is empty only before the first one, even when names
        // are empty. The pairs a, "1 2" and b, "" give "a=1%202&b=".
        if (!out.empty()) out += '&';
        out += UrlEscape(name);
        out += '=';
        out += UrlEscape(value);
    }
    return out;
}

std::string StripByteOrderMark(std::string_view bytes) {
    // Only one leading mark is removed; input of exactly those three bytes gives an empty string.
    if (bytes.size() > 2 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
}

}  // namespace host
