#include "wire/net/CredentialMask.h"

#include <algorithm>
#include <array>

#include "wire/net/Msg.h"
#include "wire/net/S.h"

namespace game {

namespace {
constexpr std::array<std::string_view, 6> kCredentialKeys = {S::ppw,          S::account_pw,  S::social_pw,
                                                             S::social_token, S::social_code, S::password};
constexpr std::string_view kMask = "***";

// JSON text nested k times inside string values puts 2^k - 1 backslashes
// before each of its structural quotes, and 2^(k+1) per literal backslash. So
// a quote preceded by c backslashes closes a string of that depth exactly
// when c mod 2^(k+1) equals 2^k - 1.
size_t BackslashesBefore(std::string_view s, size_t i) {
    size_t c = 0;
    while (i > c && s[i - c - 1] == '\\') ++c;
    return c;
}

bool IsDepthPrefix(size_t c) { return ((c + 1) & c) == 0; }  // 2^k - 1

bool ClosesAtDepth(size_t c, size_t depthSlashes) { return c % (2 * depthSlashes + 2) == depthSlashes; }

bool StartsWithQuote(std::string_view s, size_t i, size_t slashes) {
    if (i + slashes >= s.size()) return false;
    for (size_t k = 0; k < slashes; ++k)
        if (s[i + k] != '\\') return false;
    return s[i + slashes] == '"';
}

// One level of JSON string escapes undone, leniently: what is no valid
// escape stays as it is. \u escapes of ASCII letters are all a key needs.
std::string UnescapeOnce(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char e = s[i + 1];
        if (e == 'u' && i + 6 <= s.size()) {
            unsigned v = 0;
            bool hex = true;
            for (size_t k = i + 2; k < i + 6; ++k) {
                const char h = s[k];
                v <<= 4;
                if (h >= '0' && h <= '9') v |= unsigned(h - '0');
                else if (h >= 'a' && h <= 'f') v |= unsigned(h - 'a' + 10);
                else if (h >= 'A' && h <= 'F') v |= unsigned(h - 'A' + 10);
                else hex = false;
            }
            if (hex && v < 0x80) {
                out += static_cast<char>(v);
                i += 5;
                continue;
            }
            out += s[i];
            continue;
        }
        out += e == '\\' || e == '"' || e == '/' ? e : '?';
        ++i;
    }
    return out;
}

bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The key that starts after the quote at i, unescaped as often as its depth
// of nesting asks and compared without case, so that neither "PPW" nor
// "\u0070pw" slips by. Gives the index of the key's closing quote run
// (where the slashes before its quote begin), or npos when it is none.
size_t CredentialKeyEnd(std::string_view text, size_t i, size_t slashes) {
    // A key is short; a long run is a value, not one of ours.
    constexpr size_t kLongestRawKey = 64;
    for (size_t q = i + 1; q < text.size() && q <= i + 1 + kLongestRawKey; ++q) {
        if (text[q] != '"' || !ClosesAtDepth(BackslashesBefore(text, q), slashes)) continue;
        const size_t rawEnd = q - slashes;
        std::string key(text.substr(i + 1, rawEnd - (i + 1)));
        for (size_t level = slashes + 1; level > 0; level >>= 1) key = UnescapeOnce(key);
        for (std::string_view k : kCredentialKeys)
            if (SameKey(key, k)) return rawEnd;
        return std::string_view::npos;
    }
    return std::string_view::npos;
}

size_t SkipSpaces(std::string_view s, size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    return i;
}
}  // namespace

std::string MaskCredentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;  // text before this index is already in out
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        const size_t slashes = BackslashesBefore(text, i);
        if (!IsDepthPrefix(slashes)) continue;
        {
            const size_t keyEnd = CredentialKeyEnd(text, i, slashes);
            if (keyEnd == std::string_view::npos) continue;
            size_t p = SkipSpaces(text, keyEnd + slashes + 1);
            if (p >= text.size() || text[p] != ':') continue;
            p = SkipSpaces(text, p + 1);
            size_t valueStart = p, valueEnd = text.size();
            if (StartsWithQuote(text, p, slashes)) {
                valueStart = p + slashes + 1;
                for (size_t q = valueStart; q < text.size(); ++q)
                    if (text[q] == '"' && ClosesAtDepth(BackslashesBefore(text, q), slashes)) {
                        valueEnd = q - slashes;
                        break;
                    }
            } else {
                const size_t stop = text.find_first_of(",}]", p);
                if (stop != std::string_view::npos) valueEnd = stop;
                while (valueEnd > valueStart && text[valueEnd - 1] == '\\') --valueEnd;  // the nesting's escapes
            }
            out.append(text, copied, valueStart - copied);
            out += kMask;
            copied = valueEnd;
            i = valueEnd == text.size() ? valueEnd : valueEnd - 1;
        }
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

std::string BodyForLog(std::string_view text) {
    const std::string masked = MaskCredentials(text);
    size_t cut = std::min(masked.size(), MAX_LOGGED_BODY);
    // Never end inside a UTF-8 sequence.
    if (cut < masked.size())
        while (cut > 0 && (static_cast<unsigned char>(masked[cut]) & 0xC0) == 0x80) --cut;
    std::string out = "(" + std::to_string(text.size()) + " bytes) ";
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(masked[i]);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut < masked.size()) out += "...";
    return out;
}

bool CarriesBareCredentials(uint16_t msg) {
    return msg == Msg::CHANNEL_OPPO_LOGIN_CHECK_SSOID || msg == Msg::CHANNEL_VIVO_PRE_VERIFY_ID ||
           msg == Msg::CHANNEL_XIAOMI_LOGIN_CHECK || msg == Msg::CHANNEL_GARDEN233_VERIFY_ID ||
           msg == Msg::ANTIADI_VERIFY;
}

std::string BodyForLog(uint16_t msg, std::string_view text) {
    if (CarriesBareCredentials(msg)) return "(" + std::to_string(text.size()) + " bytes) ***";
    return BodyForLog(text);
}

}  // namespace game
