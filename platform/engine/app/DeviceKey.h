#pragma once
// The device's secret for values kept protected at rest: 32 random bytes made
// on first use and kept in "<data folder>/.device_key" (mode 0600), or given
// as 64 hex characters in the environment variable GAME_DEVICE_KEY, which
// wins when set. Losing the key makes the protected values unreadable, so a
// key file that is not a key is moved aside, never overwritten.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {

class DeviceKey {
public:
    static constexpr size_t SIZE = 32;
    using Bytes = std::array<uint8_t, SIZE>;

    static constexpr const char* ENVIRONMENT_VARIABLE = "GAME_DEVICE_KEY";
    static constexpr const char* FILE_NAME = ".device_key";

    // Sealing makes the key when there is none; opening never does, since a
    // new key could not open anything sealed before. Logged when empty.
    static std::optional<Bytes> Load(const std::filesystem::path& folder, bool createIfMissing);
};

}  // namespace engine
