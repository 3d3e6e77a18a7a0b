#pragma once
// Small text helpers of the lobby's reward and task views.
#include <string>
#include <vector>

namespace game {

// Every "{i}" of the format replaced by the i-th argument.
std::string FormatArgs(std::string format, const std::vector<std::string>& args);

}  // namespace game
