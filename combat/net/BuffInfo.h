#pragma once
// What a peer learns of a buff when a life object gains one: enough to show
// its icon and countdown. The buff's effect itself runs on the server.
#include <cstdint>

namespace game {

enum class BuffName : int32_t {
    BuffHealth = 0,
    BuffSpring = 1,
    BuffInvincible = 2,
    BuffSpeed = 3,
    BuffReverseMove = 4,
    BuffReverseFire = 5,
    BuffRotateLimit = 6,
    BuffFireLimit = 7,
};

struct BuffInfo {
    int32_t buffID = 0;  // unique within its holder
    BuffName buffName = BuffName::BuffHealth;
    float duration = 0;     // seconds left
    bool positive = false;  // good for its holder
};

}  // namespace game
