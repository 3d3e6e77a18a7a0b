/*
 * Finds the device key in a fixed order: the environment variable, then the key file, then, if the
 * caller allows it, a freshly made key. The environment and the file share one hex parser, and a
 * new key is handed out only once it is on disk. Buffers that held the key as text are wiped along
 * the way; the returned array is the caller's to wipe.
 */
#include "engine/app/DeviceKey.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <string>

#include "engine/app/AtomicFile.h"
#include "engine/app/Hex.h"
#include "engine/core/Debug.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Trailing line ends and spaces are dropped, so a file saved by a text editor still works: 64
// digits and a newline make 65 characters, trimmed to 64. Leading blanks are not accepted.
std::optional<DeviceKey::Bytes> KeyFromHex(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    // This check also guarantees that the copy below fills the 32-byte array exactly.
    if (text.size() != DeviceKey::SIZE * 2) return std::nullopt;
    auto bytes = HexDecode(text);
    if (!bytes) return std::nullopt;
    DeviceKey::Bytes key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is about
    // to be freed.
    OPENSSL_cleanse(bytes->data(), bytes->size());
    return key;
}

std::optional<DeviceKey::Bytes> KeyFromEnvironment() {
    const char* value = std::getenv(DeviceKey::ENVIRONMENT_VARIABLE);
    // An empty variable counts as unset and is not reported.
    if (value == nullptr || value[0] == '\0') return std::nullopt;
    if (auto key = KeyFromHex(value)) return key;
    // Said once per run: the bad value is dropped and the key file used.
    static bool reported = false;
    if (!reported) {
        reported = true;
        Debug::LogError(std::string("DeviceKey: ") + DeviceKey::ENVIRONMENT_VARIABLE +
                        " is not 64 hex characters; it is ignored and the data folder's key is used");
    }
    return std::nullopt;
}

// Takes away group and other rights and leaves the owner's alone: 0644 becomes 0600. If the status
// cannot be read, nothing changes and the key already loaded is still used.
void NarrowPermissions(const fs::path& path) {
    std::error_code ec;
    const fs::perms perms = fs::status(path, ec).permissions();
    if (ec) return;
    const fs::perms others = fs::perms::group_all | fs::perms::others_all;
    if ((perms & others) == fs::perms::none) return;
    Debug::LogWarning("DeviceKey: " + path.string() + " was readable by others; narrowed to its owner");
    fs::permissions(path, others, fs::perm_options::remove, ec);
}

// The folder must exist already, since the write creates only the file.
std::optional<DeviceKey::Bytes> CreateKey(const fs::path& path) {
    DeviceKey::Bytes key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        Debug::LogError("DeviceKey: the crypto random source failed; no device key is made");
        return std::nullopt;
    }
    std::string text = HexEncode(key, false);
    const bool written = AtomicFile::Write(path, text, 0600);
    // Wiped before the result is looked at, so that both outcomes are covered.
    OPENSSL_cleanse(text.data(), text.size());
    if (!written) {
        // A key that is not on disk would seal values no later run can open.
        Debug::LogError("DeviceKey: cannot keep a device key in " + path.string());
        OPENSSL_cleanse(key.data(), key.size());
        return std::nullopt;
    }
    Debug::Log("DeviceKey: made a new device key in " + path.string());
    return key;
}
}  // namespace

// A file with unusable content is treated as missing once it has been moved aside, so it leads to
// a new key or to an empty result, depending on createIfMissing.
std::optional<DeviceKey::Bytes> DeviceKey::Load(const fs::path& folder, bool createIfMissing) {
    if (auto key = KeyFromEnvironment()) return key;
    const fs::path path = folder / FILE_NAME;
    AtomicFile::ReadResult read = AtomicFile::Read(path);
    switch (read.status) {
        case AtomicFile::ReadStatus::Ok: {
            auto key = KeyFromHex(read.bytes);
            OPENSSL_cleanse(read.bytes.data(), read.bytes.size());
            if (key) {
                NarrowPermissions(path);
                return key;
            }
            Debug::LogError("DeviceKey: " + path.string() + " does not hold a key; it is moved aside");
            // If the file cannot be moved, stop here: making a key would replace it.
            if (!AtomicFile::MoveAside(path)) return std::nullopt;
            break;
        }
        case AtomicFile::ReadStatus::Failed:
            return std::nullopt;  // logged by the reader; the file stays for a later run
        case AtomicFile::ReadStatus::Missing: break;
    }
    if (!createIfMissing) {
        Debug::LogError("DeviceKey: there is no device key in " + folder.string());
        return std::nullopt;
    }
    return CreateKey(path);
}

}  // namespace engine
