#pragma once
// Reading the small JSON files of the presentation assets (materials,
// sprites, clips, animation clips). A file that cannot be read or parsed is
// logged with its name and gives nothing.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<std::string> ReadAssetBytes(const std::filesystem::path& file, std::string_view kind);
std::optional<nlohmann::json> ReadAssetJson(const std::filesystem::path& file, std::string_view kind);
// Logs "<kind> '<file>': <what>".
void LogAssetError(const std::filesystem::path& file, std::string_view kind, std::string_view what);

}  // namespace engine
