#pragma once

namespace game::testing {

inline constexpr double kStep = 0.02;  // one physics step per frame

}  // namespace game::testing
