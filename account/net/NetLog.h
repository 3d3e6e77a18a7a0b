#pragma once
// Leveled log lines of the transport. Stand-in over the engine log until the
// framework logger is in the tree.
#include <string_view>

#include "engine/core/Debug.h"

namespace game::netlog {

inline void Error(std::string_view text) { engine::Debug::LogError(text); }
inline void Warning(std::string_view text) { engine::Debug::LogWarning(text); }
inline void Detail(std::string_view text) { engine::Debug::Log(text); }
inline void Test(std::string_view text) { engine::Debug::Log(text); }

}  // namespace game::netlog
