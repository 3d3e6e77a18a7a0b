#pragma once
// The kung-fu tank's vocabulary: the core's states, its debuffs, the punch
// sizes (each a local scale of the punch volume and of the punch effect)
// and the punch colours.
#include <cstdint>

namespace game {

enum class KongFuState : int32_t { Idle = 0, Punch = 1, ComboMode = 2, SuperComboMode = 3 };
enum class KongFuBuff : int32_t { SpeedDown = 0, ApplyRotateLimit = 1, ApplyFireLimit = 2 };
enum class KongFuPunchFXSize : int32_t { Normal = 0, Wide = 1, Long = 2, LongWide = 3, ShortWide = 10 };
// The same values as the punch effect's colours.
enum class KongFuPunchColor : int32_t { White = 0, Red = 1, Yellow = 2, Blue = 3, Green = 4 };

}  // namespace game
