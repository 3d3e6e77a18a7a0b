// Another peer's text made plain: no control characters, whole characters,
// cut at its field's length.
#include <gtest/gtest.h>

#include <string>

#include "framework/tools/WireText.h"

namespace game {
namespace {

TEST(WireText, DropsControlCharactersAndCutsAtTheFieldsLength) {
    struct Case {
        const char* what;
        std::string in;
        size_t max;
        std::string out;
    };
    // The limit counts characters, not bytes: four Chinese characters cut at 2 leave six bytes.
    // Removed controls use up none of it. Of an escape sequence only the escape byte goes, so
    // "[2J" stays as plain text. Each byte of a broken sequence becomes one replacement character,
    // EF BF BD. Literals are split before "b" because a hex escape would otherwise take that
    // letter in as another digit.
    const Case cases[] = {
        {"plain text is kept", "Player 2", 12, "Player 2"},
        {"a forged line and an escape sequence", "ab\nresult: 1\x1b[2J", 30, "abresult: 1[2J"},
        {"tab, carriage return, delete", "a\tb\rc\x7f", 12, "abc"},
        {"a C1 control",
         "a\xc2\x9b"
         "b",
         12, "ab"},
        {"an overlong NUL",
         "a\xc0\x80"
         "b",
         12, "ab"},
        {"a broken sequence",
         "a\xe4\xb8"
         "b",
         12,
         "a\xef\xbf\xbd\xef\xbf\xbd"
         "b"},
        {"Chinese counts by character", "\xe5\x9d\xa6\xe5\x85\x8b\xe5\xa4\xa7\xe6\x88\x98", 2,
         "\xe5\x9d\xa6\xe5\x85\x8b"},
        {"cut after the length", "abcdefghijklmnop", 12, "abcdefghijkl"},
        {"controls do not count toward it", "\n\n\nabc", 3, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WireText::Plain(c.in, c.max), c.out);
    }
}

}  // namespace
}  // namespace game
