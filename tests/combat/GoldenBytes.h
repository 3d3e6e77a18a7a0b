#pragma once
// Golden-byte checks of the battle codecs: a value encodes to exactly the
// annotated bytes, those bytes decode to a value that encodes to them again
// (so every field came back, float bits included), and every shorter prefix
// is refused with the reader's end-of-data error.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "combat/net/Xtension.h"

namespace game::testing {

using Bytes = std::vector<uint8_t>;

template <typename T>
struct Golden {
    std::string what;
    T value;
    Bytes bytes;
};

template <typename T>
void ExpectGolden(const std::vector<Golden<T>>& cases) {
    for (const Golden<T>& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Xtension::GetMsgBytes(c.value), c.bytes);
        const T back = Xtension::Read<T>(c.bytes);
        EXPECT_EQ(Xtension::GetMsgBytes(back), c.bytes);
        for (size_t n = 0; n < c.bytes.size(); ++n)
            EXPECT_THROW(Xtension::Read<T>(std::span<const uint8_t>(c.bytes.data(), n)), netcode::ReadError)
                << "prefix of " << n << " bytes";
    }
}

}  // namespace game::testing
