/*
 * Answers questions about the device from values set by a caller or, failing that, from the
 * machine. Each getter looks at the overrides first under the mutex, so setting or clearing one
 * takes effect on the next call. The model and memory size are then worked out once and kept for
 * the process, while the device id is kept per data folder, in memory and in a file. File reads
 * happen with the mutex released.
 */
#include "engine/app/SystemInfo.h"

#include <openssl/rand.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <random>

#include "engine/app/Application.h"
#include "engine/app/AtomicFile.h"
#include "engine/app/Hex.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {
constexpr size_t DEVICE_ID_BYTES = 16;

// Guards both the overrides and the map of device ids; O() and DeviceIdsByFolder() are called only
// with it held.
std::mutex gMutex;

struct Overrides {
    std::string deviceId;
    std::string model;
    std::string name;
    std::string os;
    int memory = -1;
};

Overrides& O() {
    static Overrides overrides;
    return overrides;
}

// Keyed by folder, so a changed data path gets its own id instead of the one loaded earlier.
std::map<std::string, std::string>& DeviceIdsByFolder() {
    static std::map<std::string, std::string> ids;
    return ids;
}

std::string Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// 16 bytes as text, so exactly 32 hex digits.
bool IsDeviceId(std::string_view text) { return text.size() == DEVICE_ID_BYTES * 2 && HexDecode(text).has_value(); }

std::string NewDeviceId() {
    uint8_t bytes[DEVICE_ID_BYTES];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        Debug::LogWarning("SystemInfo: the crypto random source failed; the device id uses the system one");
        // The fallback keeps the id at its full length by taking one byte from each draw.
        std::random_device device;
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(device());
    }
    return HexEncode(bytes, false);
}

// A valid stored id is returned without writing. A readable file with other content is moved aside
// before a new id is written, so its content is not overwritten.
std::string LoadOrCreateDeviceId(const std::string& folder) {
    const std::filesystem::path path = std::filesystem::path(folder) / ".device_id";
    const AtomicFile::ReadResult read = AtomicFile::Read(path);
    if (read.status == AtomicFile::ReadStatus::Ok) {
        // Trimming lets a file that ends in a newline still pass the exact length check.
        std::string id = Trimmed(read.bytes);
        if (IsDeviceId(id)) return id;
        Debug::LogError("SystemInfo: " + path.string() + " does not hold a device id; a new one is made");
        AtomicFile::MoveAside(path);
    } else if (read.status == AtomicFile::ReadStatus::Failed) {
        // Unreadable but maybe fine: keep the file, use a new id for this run only.
        return NewDeviceId();
    }
    std::string id = NewDeviceId();
    AtomicFile::Write(path, id);
    return id;
}

std::string ReadFileLine(const char* path) {
    const AtomicFile::ReadResult read = AtomicFile::Read(path);
    return read.status == AtomicFile::ReadStatus::Ok ? Trimmed(read.bytes) : std::string();
}

const utsname& Uname() {
    static const utsname value = [] {
        utsname u{};
        // A failed call leaves every field an empty string, which the callers test for to pick
        // their fallback text.
        if (::uname(&u) != 0) u = utsname{};
        return u;
    }();
    return value;
}
}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    {
        std::lock_guard lock(gMutex);
        if (!O().deviceId.empty()) return O().deviceId;
    }
    // The path is asked for without the lock, and its value picks the cache entry.
    const std::string folder = Application::persistentDataPath();
    {
        std::lock_guard lock(gMutex);
        if (auto it = DeviceIdsByFolder().find(folder); it != DeviceIdsByFolder().end()) return it->second;
    }
    // Loaded outside the lock: it may log, and a log listener may ask again.
    std::string id = LoadOrCreateDeviceId(folder);
    std::lock_guard lock(gMutex);
    // If another caller stored an id for this folder in the meantime, emplace keeps that one, and
    // both callers return the same text.
    return DeviceIdsByFolder().emplace(folder, std::move(id)).first->second;
}

std::string SystemInfo::deviceModel() {
    {
        std::lock_guard lock(gMutex);
        if (!O().model.empty()) return O().model;
    }
    // Runs on the first call without an override, so an override never ends up in the cached
    // value. The product name is preferred, then the machine type from uname, then a fixed text.
    static const std::string model = [] {
        std::string product = ReadFileLine("/sys/class/dmi/id/product_name");
        if (!product.empty()) return product;
        const std::string machine = Uname().machine;
        return machine.empty() ? std::string("Linux PC") : machine;
    }();
    return model;
}

std::string SystemInfo::deviceName() {
    {
        std::lock_guard lock(gMutex);
        if (!O().name.empty()) return O().name;
    }
    char host[256] = {};
    // The buffer starts zeroed and its last byte is not offered to the call, so a name cut to fit
    // still ends in a zero. The name is read anew on each call.
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "localhost";
    return host;
}

std::string SystemInfo::operatingSystem() {
    {
        std::lock_guard lock(gMutex);
        if (!O().os.empty()) return O().os;
    }
    const utsname& u = Uname();
    if (u.sysname[0] == '\0') return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

int SystemInfo::systemMemorySize() {
    {
        std::lock_guard lock(gMutex);
        // Zero is a valid override, which lets a test report an unknown size; only negative
        // numbers fall through.
        if (O().memory >= 0) return O().memory;
    }
    // An unknown size is cached too, so the warning appears at most once per process.
    static const int megabytes = [] {
        const AtomicFile::ReadResult read = AtomicFile::Read("/proc/meminfo");
        const int mb = read.status == AtomicFile::ReadStatus::Ok ? ParseMemTotalMegabytes(read.bytes) : 0;
        if (mb == 0) Debug::LogWarning("SystemInfo: the memory size is unknown (no MemTotal in /proc/meminfo)");
        return mb;
    }();
    return megabytes;
}

// Walks the text line by line up to the first MemTotal line, whose content decides the result.
// "MemTotal: 16384256 kB" gives 16384256 / 1024 = 16000, with the fraction dropped.
int SystemInfo::ParseMemTotalMegabytes(std::string_view meminfo) {
    constexpr std::string_view FIELD = "MemTotal:";
    size_t at = 0;
    while (at < meminfo.size()) {
        size_t end = meminfo.find('\n', at);
        if (end == std::string_view::npos) end = meminfo.size();
        std::string_view line = meminfo.substr(at, end - at);
        // For a last line without a newline this goes past the end, which stops the loop.
        at = end + 1;
        if (!line.starts_with(FIELD)) continue;
        line.remove_prefix(FIELD.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        uint64_t kilobytes = 0;
        const auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
        // Text without leading digits, a minus sign and a number too large for 64 bits all end
        // here as unknown.
        if (ec != std::errc() || next == line.data()) return 0;
        // The rest of the line must be exactly the unit, since the division below assumes
        // kilobytes.
        if (Trimmed(std::string_view(next, static_cast<size_t>(line.data() + line.size() - next))) != "kB") return 0;
        // Capped before the cast, so a huge number gives the largest int instead of wrapping.
        return static_cast<int>(std::min<uint64_t>(kilobytes / 1024, INT32_MAX));
    }
    return 0;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string_view id) {
    std::lock_guard lock(gMutex);
    O().deviceId = std::string(id);
}

void SystemInfo::SetDeviceModel(std::string_view model) {
    std::lock_guard lock(gMutex);
    O().model = std::string(model);
}

void SystemInfo::SetDeviceName(std::string_view name) {
    std::lock_guard lock(gMutex);
    O().name = std::string(name);
}

void SystemInfo::SetOperatingSystem(std::string_view description) {
    std::lock_guard lock(gMutex);
    O().os = std::string(description);
}

void SystemInfo::SetSystemMemorySize(int megabytes) {
    std::lock_guard lock(gMutex);
    O().memory = megabytes;
}

}  // namespace engine
