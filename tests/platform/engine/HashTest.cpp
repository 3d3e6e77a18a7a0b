/*
 * Feeds fixed inputs to the MD5 and SHA-1 helpers and compares the hex digests with known answers,
 * passing the same bytes once as text and once as a byte vector so that both forms must agree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/app/Hash.h"

using engine::Hash;

namespace {
struct Case {
    const char* text;
    const char* md5;
    const char* sha1;
};

// The published test vectors, and a text the game hashes as UTF-8 (the empty-notice text).
constexpr Case CASES[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0", "C12252CEDA8BE8994D5FA0290A47231C1D16AAE3"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215EF0796A20BCAAAE116D3876C664A",
     "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
    {"当前公告为空", "DAA0D32036B1C7458C62495C1F631FAF", "CC0FBB8D42519F406331FFEF8B75167FB774D059"},
};
}  // namespace

TEST(Hash, DigestsAreUpperCaseHexOfTheUtf8Bytes) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Hash::Md5Hex(c.text), c.md5);
        EXPECT_EQ(Hash::Sha1Hex(c.text), c.sha1);
        const std::string_view text(c.text);
        // Built from the view, so the terminating null of the literal is not hashed.
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        EXPECT_EQ(Hash::Md5Hex(bytes), c.md5);
        EXPECT_EQ(Hash::Sha1Hex(bytes), c.sha1);
    }
}

TEST(Hash, BytesAreHashedWholeIncludingZeros) {
    const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x01, 0x80};
    EXPECT_EQ(Hash::Md5Hex(bytes), "4680CC7AB84C4BDE633AB878B5A62CB9");
    // The length must be given: the data starts with a zero byte, and a view made from the pointer
    // alone would be empty.
    EXPECT_EQ(Hash::Md5Hex(std::string_view("\0\xFF\x01\x80", 4)), "4680CC7AB84C4BDE633AB878B5A62CB9");
}
