/*
 * Reads an asset file into bytes or a parsed JSON object, logging the failure at the step that
 * finds it, so a caller only has to check for an empty result.
 */
#include "engine/render/AssetFile.h"

#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"

namespace engine {

void LogAssetError(const std::filesystem::path& file, std::string_view kind, std::string_view what) {
    Debug::LogError(std::string(kind) + " '" + file.string() + "': " + std::string(what));
}

std::optional<std::string> ReadAssetBytes(const std::filesystem::path& file, std::string_view kind) {
    // Binary mode keeps the bytes as stored, without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogAssetError(file, kind, "cannot be read");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<nlohmann::json> ReadAssetJson(const std::filesystem::path& file, std::string_view kind) {
    auto bytes = ReadAssetBytes(file, kind);
    if (!bytes) return std::nullopt;
    // The false argument turns off exceptions, so bad syntax gives a discarded value. Valid JSON
    // with an array or number at the top is refused too, as is an empty file.
    nlohmann::json j = nlohmann::json::parse(*bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogAssetError(file, kind, "is not a JSON object");
        return std::nullopt;
    }
    return j;
}

}  // namespace engine
