#pragma once
#include <string>
#include <string_view>

namespace game {

// A received text fit for a log line: the values of the credential keys
// ("ppw", "account_pw", "social_pw", "password") are replaced by ***, also
// inside JSON text carried as a string value, at any depth of nesting. Works
// on the raw text, so a body that is not valid JSON is masked as well.
std::string MaskCredentials(std::string_view text);

}  // namespace game
