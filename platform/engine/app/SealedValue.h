#pragma once
// Authenticated encryption of one stored value under the device key:
// AES-256-GCM with a fresh random 12-byte nonce per value. The context (the
// name the value is stored under) is authenticated too, so a sealed value
// copied to another name does not open.
//
// Layout: format byte 1, nonce (12), ciphertext (as long as the value), tag (16).
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/DeviceKey.h"

namespace engine {

class SealedValue {
public:
    static std::optional<std::string> Seal(const DeviceKey::Bytes& key, std::string_view context,
                                           std::string_view plaintext);
    // Empty when the bytes were changed, were sealed under another key or
    // context, or are not a sealed value at all.
    static std::optional<std::string> Open(const DeviceKey::Bytes& key, std::string_view context,
                                           std::string_view sealed);
};

}  // namespace engine
