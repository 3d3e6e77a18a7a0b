/*
 * Builds a complete PNG in memory from a pixel buffer and reads the dimensions back from PNG
 * bytes. EncodePng lays the pixels out as scanlines, wraps them in a zlib stream, then sends
 * header, stream and end marker through Chunk, which frames each one with its length and CRC.
 * PngSize looks only at the fixed first 24 bytes and verifies no checksum. The one piece of shared
 * state is the CRC table, filled on first use and constant afterwards.
 */
#include "engine/render/PngEncoder.h"

#include <array>
#include <cstring>

namespace engine {
namespace {

// Entry n is the CRC remainder of the single byte n, found by eight shift steps with the
// bit-reversed polynomial. The function-local static is filled once, on the first call.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Does no bounds check: the caller must guarantee at + 3 is inside the span.
uint32_t GetBE32(std::span<const uint8_t> b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]};
}

// The length field counts the data alone, while the CRC covers type plus data. typeAt is an
// offset, not a pointer, because the inserts may reallocate out. For the same reason data must not
// point into out.
void Chunk(std::vector<uint8_t>& out, const char type[5], std::span<const uint8_t> data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBE32(out, Crc32(std::span<const uint8_t>(out).subspan(typeAt, 4 + data.size())));
}

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

// The XOR on entry undoes the one on exit, so a previous result can be passed as crc to continue
// over the next piece of data.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    const auto& table = CrcTable();
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The low half is 1 plus the sum of the bytes, the high half the sum of those running values.
// Bytes {1, 2} from the default 1 give a = 2, 4 and b = 2, 6, so the result is 0x00060004.
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler) {
    constexpr uint32_t kMod = 65521;
    uint32_t a = adler & 0xFFFFu;
    uint32_t b = adler >> 16;
    for (uint8_t byte : bytes) {
        a = (a + byte) % kMod;
        b = (b + a) % kMod;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels, bool withAlpha) {
    // Negative dimensions become 0 here; cast directly to size_t they would turn into huge values.
    const size_t w = static_cast<size_t>(width > 0 ? width : 0);
    const size_t h = static_cast<size_t>(height > 0 ? height : 0);
    const size_t channels = withAlpha ? 4 : 3;

    // Raw scanlines, top row first, each behind filter type 0 (none).
    std::vector<uint8_t> raw;
    raw.reserve(h * (1 + w * channels));
    for (size_t row = 0; row < h; ++row) {
        raw.push_back(0);
        // With h = 3, output rows 0, 1, 2 read source rows 2, 1, 0.
        const size_t y = h - 1 - row;
        for (size_t x = 0; x < w; ++x) {
            const size_t i = y * w + x;
            // A pixel span shorter than w * h is allowed: the missing pixels take the default
            // Color32.
            const Color32 c = i < pixels.size() ? pixels[i] : Color32();
            raw.push_back(c.r);
            raw.push_back(c.g);
            raw.push_back(c.b);
            if (withAlpha) raw.push_back(c.a);
        }
    }

    // zlib stream: header (deflate, 32K window, no dictionary, fastest), stored blocks, Adler-32.
    std::vector<uint8_t> z{0x78, 0x01};
    constexpr size_t kMaxStored = 65535;
    size_t at = 0;
    // The body runs at least once, so empty data still yields the final block that deflate
    // requires. 70000 raw bytes become a block of 65535 and a last one of 4465.
    do {
        const size_t n = std::min(kMaxStored, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 0x01 : 0x00);  // BFINAL, BTYPE 00
        // The block length goes low byte first, followed by its one's complement, unlike the
        // big-endian numbers elsewhere in the file.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // The checksum covers the scanlines before wrapping, not the block headers.
    PutBE32(z, Adler32(raw));

    std::vector<uint8_t> ihdr;
    PutBE32(ihdr, static_cast<uint32_t>(w));
    PutBE32(ihdr, static_cast<uint32_t>(h));
    ihdr.push_back(8);                  // bit depth
    ihdr.push_back(withAlpha ? 6 : 2);  // colour type: RGBA or RGB
    ihdr.push_back(0);                  // compression: deflate
    ihdr.push_back(0);                  // filter method
    ihdr.push_back(0);                  // no interlace

    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

bool PngSize(std::span<const uint8_t> bytes, int& width, int& height) {
    // signature, then IHDR: length 13, type, width, height
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    // The chunk type sits at 12, after 8 signature and 4 length bytes, which puts width at 16 and
    // height at 20.
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    const uint32_t w = GetBE32(bytes, 16);
    const uint32_t h = GetBE32(bytes, 20);
    // The upper limit keeps the casts to int from going negative. On every false return the
    // outputs stay untouched.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace engine
