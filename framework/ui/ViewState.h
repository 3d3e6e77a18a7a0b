#pragma once
#include <cstdint>

namespace game {

enum class ViewState : int32_t {
    Idle = 0,        // hidden, or shown at rest
    Presenting = 1,  // opening animation running
    Closing = 2,     // closing animation running
};

}  // namespace game
