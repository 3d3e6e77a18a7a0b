#pragma once
// Whole-file reads and writes for the data folder. A write goes to a temporary
// file beside the target, is synced, renamed over the target and the folder is
// synced, so a crash at any point leaves either the old file or the new one.
// Files that cannot be read are moved aside, never deleted.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // The steps of a write, in order.
    enum class Step { TempCreated, HalfWritten, Written, Synced, Renamed, FolderSynced };

    // Logs and returns false on failure; the old file is then left as it was.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);

    enum class ReadStatus { Ok, Missing, Failed };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::string bytes;
    };
    static ReadResult Read(const std::filesystem::path& path);

    // Renames the file to "<name>.broken", or "<name>.broken.N" when that is
    // taken, and returns the new path; empty (and logged) when it could not.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    // The temporary file a write of this path goes through.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);

    // testing: the next write stops right after the given step, as if the
    // process died there (nothing is cleaned up), and returns false.
    static void SimulateCrashAfter(std::optional<Step> step);
};

}  // namespace engine
