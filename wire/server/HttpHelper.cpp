/*
 * Performs blocking HTTP requests and turns every unsuccessful outcome into an exception. The
 * public calls first check and convert their headers, then Call splits the URL, sets up a client
 * for that single request and runs the given lambda on it. Answer makes the last decision,
 * returning the body for a 2xx status and throwing otherwise.
 */
#include "wire/server/HttpHelper.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include <httplib.h>

namespace game {

namespace {

struct Url {
    std::string origin;  // scheme://host[:port]
    std::string path;    // from the first "/" after the host, "/" when none
};

Url SplitUrl(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) throw std::invalid_argument("URL没有协议：" + std::string(url));
    const std::string_view name = url.substr(0, scheme);
    if (name != "http" && name != "https") throw std::invalid_argument("URL协议不受支持：" + std::string(url));
    // The search starts after "://", otherwise the scheme's own slashes would be taken for the
    // path.
    const size_t pathStart = url.find('/', scheme + 3);
    Url out;
    // When no slash was found, pathStart is npos and substr takes the whole URL.
    out.origin = std::string(url.substr(0, pathStart));
    out.path = pathStart == std::string_view::npos ? "/" : std::string(url.substr(pathStart));
    if (out.origin.size() == scheme + 3) throw std::invalid_argument("URL没有主机：" + std::string(url));
    return out;
}

// A header may not carry a line break: it would start a header of its own.
void CheckHeaderText(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        throw std::invalid_argument("HTTP头不能包含换行：" + std::string(text));
}

std::string TrimHeaderPart(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

httplib::Headers HeaderLines(const std::vector<std::string>& heads) {
    httplib::Headers out;
    for (const std::string& line : heads) {
        CheckHeaderText(line);
        const size_t colon = line.find(':');
        const std::string name =
            colon == std::string::npos ? std::string() : TrimHeaderPart(std::string_view(line).substr(0, colon));
        // An empty name covers a line without a colon, one that starts with it and one with only
        // blanks before it. An empty value is accepted.
        if (name.empty()) throw std::invalid_argument("HTTP头格式应为“名称: 值”：" + line);
        out.emplace(name, TrimHeaderPart(std::string_view(line).substr(colon + 1)));
    }
    return out;
}

httplib::Headers HeaderPairs(const std::vector<std::string>& arr) {
    httplib::Headers out;
    // Testing i + 1 avoids subtracting from an unsigned size, which would wrap on an empty list.
    // Three entries give one pair.
    for (size_t i = 0; i + 1 < arr.size(); i += 2) {
        CheckHeaderText(arr[i]);
        CheckHeaderText(arr[i + 1]);
        if (arr[i].empty()) throw std::invalid_argument("HTTP头名称为空");
        out.emplace(arr[i], arr[i + 1]);
    }
    return out;
}

std::string Answer(const httplib::Result& result, std::string_view url) {
    if (!result)
        throw std::runtime_error("HTTP请求失败：" + std::string(url) + " " + httplib::to_string(result.error()));
    // Redirects have already been followed by the client, so a 3xx status that still arrives here,
    // such as 304, is reported as an error.
    if (result->status < 200 || result->status >= 300)
        throw std::runtime_error("HTTP错误状态：" + std::to_string(result->status) + " " + std::string(url));
    return result->body;
}

template <typename F>
std::string Call(std::string_view url, F&& request) {
    // A malformed URL throws here, before a client exists or anything is sent.
    const Url u = SplitUrl(url);
    httplib::Client client(u.origin);
    const auto timeout = std::chrono::milliseconds(HttpHelper::TIMEOUT_MS);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(true);
    if (!client.is_valid()) throw std::invalid_argument("URL无效：" + std::string(url));
    return Answer(request(client, u.path), url);
}

}  // namespace

std::string HttpHelper::PostHttp(std::string_view url, std::string_view body, std::string_view contentType) {
    return PostHttp(url, body, {}, contentType);
}

std::string HttpHelper::PostHttp(std::string_view url, std::string_view body, const std::vector<std::string>& heads,
                                 std::string_view contentType) {
    // Headers are converted before Call, so a bad one throws without opening a connection.
    const httplib::Headers headers = HeaderLines(heads);
    CheckHeaderText(contentType);
    return Call(url, [&](httplib::Client& c, const std::string& path) {
        // Pointer and size are passed together, so the body may contain zero bytes and needs no
        // terminator.
        return c.Post(path, headers, body.data(), body.size(), std::string(contentType));
    });
}

std::string HttpHelper::GetHttp(std::string_view url) { return GetHttp(url, {}); }

std::string HttpHelper::GetHttp(std::string_view url, const std::vector<std::string>& headersArr) {
    const httplib::Headers headers = HeaderPairs(headersArr);
    return Call(url, [&](httplib::Client& c, const std::string& path) { return c.Get(path, headers); });
}

}  // namespace game
