#include "account/net/CredentialMask.h"

#include <array>

#include "account/net/S.h"

namespace game {

namespace {
constexpr std::array<std::string_view, 4> kCredentialKeys = {S::ppw, S::account_pw, S::social_pw, S::password};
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
        for (std::string_view key : kCredentialKeys) {
            const size_t keyEnd = i + 1 + key.size();
            if (text.compare(i + 1, key.size(), key) != 0 || !StartsWithQuote(text, keyEnd, slashes)) continue;
            size_t p = SkipSpaces(text, keyEnd + slashes + 1);
            if (p >= text.size() || text[p] != ':') break;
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
            break;
        }
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

}  // namespace game
