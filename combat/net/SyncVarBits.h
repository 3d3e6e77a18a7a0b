#pragma once
// The dirty-bit rule of the battle classes' synchronised variables, the same
// for every class level:
//
//   - a bit given with its value, "bit N (value V)", is the mask value V;
//   - a class whose list of variables gives mask values (the camp object's
//     1, 2, 4, 8, 16; the life object's 32, 64, 128, 256) uses those values;
//   - a bit given by number alone, "bit N", is the bit position N: the mask
//     value 2^N (DirtyBitAt(N)).
//
// So the tank body's speed, bit 4 (value 16), is 16; a shell's command at
// bit 0 is 1; the property data at bit 1 is 2. Each class level writes the
// whole 64-bit mask again and tests its own values, so a value shared by two
// levels re-sends both variables, on both sides alike.
#include <cstdint>

namespace game {

constexpr uint64_t DirtyBitAt(unsigned position) { return uint64_t{1} << position; }

}  // namespace game
