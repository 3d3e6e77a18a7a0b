/*
 * Makes audio clips that carry a length in samples, a channel count and a frequency. The numbers
 * come from the caller, from a JSON description or from the header of a WAV file; the sound data
 * itself is measured but not handed to the clip. Both loaders log a file they cannot use and
 * return null.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>

#include "engine/core/World.h"
#include "engine/render/AssetFile.h"

namespace engine {

// Unusable numbers are replaced instead of refused: a negative length becomes 0, channels below 1
// become 1, and a frequency below 1 becomes 44100.
AudioClip::AudioClip(std::string name, int samples, int channels, int frequency)
    : Asset(std::move(name)), samples_(samples > 0 ? samples : 0), channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 44100) {}

// The last argument is accepted but has no effect.
AudioClip* AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency, bool) {
    return World::Current().CreateObject<AudioClip>(name, lengthSamples, channels, frequency);
}

std::unique_ptr<Asset> LoadClipFile(const std::filesystem::path& file, const std::string& name) {
    auto j = ReadAssetJson(file, "audio clip");
    if (!j) return nullptr;
    try {
        // A missing length reads as -1 and so fails the check below, which is written negated to
        // catch NaN as well. A member of the wrong type throws and is logged by the handler.
        const float length = j->value("length", -1.0f);
        const int channels = j->value("channels", 1);
        const int frequency = j->value("frequency", 44100);
        if (!(length >= 0.0f) || frequency <= 0 || channels <= 0) {
            LogAssetError(file, "audio clip", "needs a length of 0 or more seconds and a positive frequency");
            return nullptr;
        }
        // 1.5 seconds at 44100 Hz gives 66150 samples. The product is taken in double because a
        // float holds whole numbers exactly only up to 16777216, about 380 seconds at that rate.
        const int samples = static_cast<int>(std::lround(static_cast<double>(length) * frequency));
        return std::make_unique<AudioClip>(name, samples, channels, frequency);
    } catch (const nlohmann::json::exception& e) {
        LogAssetError(file, "audio clip", e.what());
        return nullptr;
    }
}

namespace {
// Joins the bytes lowest first, whatever the host's byte order: 44 AC 00 00 gives 44100. The
// caller must make sure that four bytes exist at the position.
uint32_t LE32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t LE16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
}  // namespace

std::unique_ptr<Asset> LoadWavFile(const std::filesystem::path& file, const std::string& name) {
    auto bytes = ReadAssetBytes(file, "audio clip");
    if (!bytes) return nullptr;
    const std::string& b = *bytes;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        LogAssetError(file, "audio clip", "is not a RIFF WAVE file");
        return nullptr;
    }
    int channels = 0, frequency = 0, bits = 0;
    uint32_t dataSize = 0;
    bool haveData = false;
    // chunks: id, size, body (padded to even length)
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = LE32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            channels = LE16(b, body + 2);
            frequency = static_cast<int>(LE32(b, body + 4));
            bits = LE16(b, body + 14);
        } else if (id == "data") {
            // A file cut short counts only the bytes it really has. The loop condition keeps body
            // within the file, so the subtraction cannot wrap.
            dataSize = static_cast<uint32_t>(std::min<size_t>(size, b.size() - body));
            haveData = true;
        }
        if (size > b.size()) break;
        // A chunk of 5 bytes takes up 6, so an odd size skips the padding byte too.
        at = body + size + (size & 1u);
    }
    // A frequency too large for int has turned negative by now and is refused here.
    if (channels <= 0 || frequency <= 0 || bits <= 0 || bits % 8 != 0 || !haveData) {
        LogAssetError(file, "audio clip", "has no usable fmt and data chunks");
        return nullptr;
    }
    // One sample of every channel: 16-bit stereo takes 4 bytes, so 176400 data bytes are 44100
    // samples. The checks above keep the divisor from being zero.
    const uint32_t frame = static_cast<uint32_t>(channels) * static_cast<uint32_t>(bits / 8);
    return std::make_unique<AudioClip>(name, static_cast<int>(dataSize / frame), channels, frequency);
}

}  // namespace engine
