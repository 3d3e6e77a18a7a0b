/*
 * Checks the way from rendered or hand-set pixels to PNG bytes. The encoder's output is parsed by
 * a small decoder kept apart from the engine, so a mistake in the engine's checksums or layout
 * cannot cancel itself out. Decode walks the chunks, joins the IDAT data, unpacks the stored
 * blocks and compares the Adler-32 sum, and reports the first failure it finds in the error field.
 * Tests therefore assert that error is empty before they look at rows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/PngEncoder.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// An independent reader of what the encoder writes: chunk CRCs, a zlib
// stream of stored blocks, filter type 0 scanlines.
struct DecodedPng {
    uint32_t width = 0, height = 0;
    int colorType = -1;
    std::vector<uint8_t> rows;  // filter bytes included
    std::string error;
};

// Reads four bytes, most significant first, as PNG and zlib store their numbers. There is no range
// check, so the caller must know that at + 3 is inside the vector.
uint32_t BE32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

uint32_t BitwiseCrc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The subtraction turns the low bit into a mask: 1 gives all ones and applies the
        // polynomial, 0 gives zero and leaves a plain shift.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

DecodedPng Decode(const std::vector<uint8_t>& png) {
    DecodedPng out;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), sig, 8) != 0) return {0, 0, -1, {}, "signature"};
    std::vector<uint8_t> z;
    bool ended = false;
    // A chunk takes 12 bytes besides its data: length, type and CRC of four bytes each. Anything
    // after IEND is ignored.
    for (size_t at = 8; at + 12 <= png.size() && !ended;) {
        const uint32_t len = BE32(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        if (at + 12 + len > png.size()) return {0, 0, -1, {}, "chunk overruns the file"};
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the size 4 + len.
        if (BitwiseCrc(&png[at + 4], 4 + len) != BE32(png, at + 8 + len)) return {0, 0, -1, {}, "CRC of " + type};
        const size_t data = at + 8;
        if (type == "IHDR") {
            out.width = BE32(png, data);
            out.height = BE32(png, data + 4);
            // The colour type follows width, height and the one-byte bit depth: 4 + 4 + 1 = 9.
            out.colorType = png[data + 9];
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks, so the pieces are joined
            // before any of it is read.
            z.insert(z.end(), png.begin() + static_cast<long>(data), png.begin() + static_cast<long>(data + len));
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    if (!ended) return {0, 0, -1, {}, "no IEND"};
    // Six bytes are the two-byte header plus the four-byte checksum. The header read as one 16-bit
    // number must divide by 31, and its low nibble 8 means deflate.
    if (z.size() < 6 || (z[0] * 256 + z[1]) % 31 != 0 || (z[0] & 0x0F) != 8) return {0, 0, -1, {}, "zlib header"};
    size_t at = 2;
    for (bool final = false; !final;) {
        if (at + 5 > z.size()) return {0, 0, -1, {}, "truncated block"};
        final = z[at] & 1;
        if (((z[at] >> 1) & 3) != 0) return {0, 0, -1, {}, "not a stored block"};
        // LEN is little-endian, unlike the PNG fields, and is followed by its bitwise complement
        // as a check.
        const uint16_t n = static_cast<uint16_t>(z[at + 1] | z[at + 2] << 8);
        const uint16_t nn = static_cast<uint16_t>(z[at + 3] | z[at + 4] << 8);
        if (static_cast<uint16_t>(~n) != nn) return {0, 0, -1, {}, "LEN/NLEN"};
        at += 5;
        out.rows.insert(out.rows.end(), z.begin() + static_cast<long>(at), z.begin() + static_cast<long>(at + n));
        at += n;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : out.rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // The checksum is taken over the unpacked rows, filter bytes included, and stored with the b
    // sum in the upper half.
    if (at + 4 > z.size() || BE32(z, at) != (b << 16 | a)) return {0, 0, -1, {}, "Adler-32"};
    return out;
}

TEST(RenderTexture, CameraRenderEncodesToAPngThatDecodesToTheSameSize) {
    World world;
    auto* cam = Entity::Create("PaletteCamera")->AddComponent<Camera>();
    RenderTexture rt(300, 200, 24);
    cam->SetTargetTexture(&rt);
    cam->backgroundColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    cam->Render();
    // ReadPixels takes its pixels from the active render texture, so rt has to be active before
    // the copy.
    RenderTexture::SetActive(&rt);
    Texture2D tex(300, 200, TextureFormat::RGB24, false);
    tex.ReadPixels(Rect(0, 0, 300, 200), 0, 0);
    tex.Apply();
    // The active texture is global state and rt is a local, so it is cleared before rt goes out of
    // scope.
    RenderTexture::SetActive(nullptr);

    const DecodedPng png = Decode(tex.EncodeToPNG());
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 300u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.colorType, 2) << "RGB";
    // Each row is one filter byte plus 900 colour bytes, 180200 in all. A stored block holds at
    // most 65535, so at least three are needed.
    ASSERT_EQ(png.rows.size(), 200u * (1 + 300 * 3)) << "300 x 200 bytes in several stored blocks";
    // The step of 199 visits the first and the last row.
    for (size_t row = 0; row < 200; row += 199) {
        const uint8_t* line = &png.rows[row * (1 + 900)];
        EXPECT_EQ(line[0], 0) << "filter none";
        EXPECT_EQ(line[1], 255);
        // 0.5 * 255 is 127.5, which is rounded up to 128.
        EXPECT_EQ(line[2], 128);
        EXPECT_EQ(line[3], 0);
    }
}

TEST(RenderTexture, RowsAreWrittenTopFirst) {
    Texture2D tex(1, 2);
    tex.SetPixel(0, 0, Color::red);   // bottom
    tex.SetPixel(0, 1, Color::blue);  // top
    const DecodedPng png = Decode(tex.EncodeToPNG());
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.colorType, 6) << "RGBA";
    // Five bytes per row: the filter byte, then red, green, blue and alpha. Blue was set at y = 1
    // and comes out first.
    EXPECT_EQ(std::vector<uint8_t>(png.rows.begin(), png.rows.begin() + 5), (std::vector<uint8_t>{0, 0, 0, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(png.rows.begin() + 5, png.rows.end()), (std::vector<uint8_t>{0, 255, 0, 0, 255}));
}

TEST(PngEncoder, ChecksumsMatchTheirStandardCheckValues) {
    const std::string s = "123456789";
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    EXPECT_EQ(Crc32(bytes), 0xCBF43926u);
    // The low half can be followed by hand: 1 plus the ASCII codes of the nine digits, 477, is 478
    // or 0x01DE.
    EXPECT_EQ(Adler32(bytes), 0x091E01DEu);
}

}  // namespace
