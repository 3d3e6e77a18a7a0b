#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Blocking HTTP calls for tools and tests, never for the game's own road
// (that goes through a worker and finishes on the main thread). Each waits
// at most TIMEOUT_MS for connecting, sending and each read, follows
// redirects, and returns the whole answer text. A failure (no answer, a
// time-out, an error status, a malformed header) throws std::runtime_error
// or std::invalid_argument to the caller.
class HttpHelper {
public:
    HttpHelper() = delete;

    static constexpr int TIMEOUT_MS = 20000;

    // The UTF-8 bytes of body, with their count as the content length.
    static std::string PostHttp(std::string_view url, std::string_view body, std::string_view contentType);
    // heads: whole header lines, "Name: value".
    static std::string PostHttp(std::string_view url, std::string_view body, const std::vector<std::string>& heads,
                                std::string_view contentType);
    static std::string GetHttp(std::string_view url);
    // headersArr: name, value, name, value ...; an odd last entry is ignored.
    static std::string GetHttp(std::string_view url, const std::vector<std::string>& headersArr);
};

}  // namespace game
