#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// A received text fit for a log line: the values of the credential keys
// ("ppw", "account_pw", "social_pw", "social_token", "social_code",
// "password") are replaced by ***, also
// inside JSON text carried as a string value, at any depth of nesting. Works
// on the raw text, so a body that is not valid JSON is masked as well.
std::string MaskCredentials(std::string_view text);

}  // namespace game

namespace game {

// How a received body appears in a log line: its length, then at most
// MAX_LOGGED_BODY bytes of its masked text with control characters escaped,
// so a peer can neither flood the log nor forge lines or colours in it.
inline constexpr size_t MAX_LOGGED_BODY = 256;
std::string BodyForLog(std::string_view text);

// The store-login checks carry their credentials and account ids as bare
// positional arguments, which no key names, and an identity verification
// carries a legal name and an identity-card number: their bodies are logged
// by length alone, both ways.
bool CarriesBareCredentials(uint16_t msg);
std::string BodyForLog(uint16_t msg, std::string_view text);

}  // namespace game
