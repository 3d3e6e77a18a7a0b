#pragma once
// PNG files without a compression library: the image data goes into stored
// (uncompressed) deflate blocks inside the zlib stream, with our own CRC-32
// and Adler-32. Every decoder reads them.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

// Rows bottom first, as textures keep them; PNG stores the top row first.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels, bool withAlpha);

// Width and height from a PNG's header; false when it is not a PNG.
bool PngSize(std::span<const uint8_t> bytes, int& width, int& height);

}  // namespace engine
