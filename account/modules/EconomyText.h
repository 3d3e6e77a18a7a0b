#pragma once
// Texts the economy modules build for their alerts: a localized format with
// its {0} filled, and the reward list of a reward document.
#include <string>
#include <string_view>

#include "wire/dispatch/JsonValue.h"

namespace game {

// Every "{0}" of the format replaced by the value.
std::string FillFormat(std::string format, std::string_view value);
// The localized format of the key with {0} filled.
std::string LocalizedFormat(std::string_view key, std::string_view value);
// The count in decimal followed at once by the localized word of the key.
std::string CountWithWord(int64_t count, std::string_view wordKey);

}  // namespace game
