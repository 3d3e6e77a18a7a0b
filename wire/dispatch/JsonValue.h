#pragma once
#include <nlohmann/json.hpp>

namespace game {

// The document type of the account-server messages: member order is kept,
// so a document read from a reply writes back as it came.
using JsonValue = nlohmann::ordered_json;

}  // namespace game
