/*
 * Puts whole files on disk with raw POSIX calls and reads them back. Both writing and moving aside
 * end by syncing the folder, because a rename changes the folder and not the file. A missing file
 * is told apart from one that fails to read, so a caller can start afresh only when nothing is
 * there. The armed crash step is the one piece of shared state; a write checks it after each
 * stage.
 */
#include "engine/app/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Debug.h"

namespace engine {
namespace {
// Empty when no crash is armed. It serves the whole process, whichever path is written next.
std::optional<AtomicFile::Step> gCrashAfter;

// The step is disarmed as it fires, so one write stops and the following one runs through. A step
// that a write never reaches, because it failed earlier, stays armed.
bool CrashesAfter(AtomicFile::Step step) {
    if (gCrashAfter != step) return false;
    gCrashAfter.reset();
    return true;
}

std::string ErrnoText() { return std::strerror(errno); }

// Reads errno, so it has to run before cleanup such as close or unlink can overwrite the cause.
void LogFailure(std::string_view what, const std::filesystem::path& path) {
    Debug::LogError("AtomicFile: " + std::string(what) + " " + path.string() + ": " + ErrnoText());
}

// write may take fewer bytes than asked: if 6 of 10 are taken, data moves on by 6 and 4 are left
// for the next round. EINTR means a signal came before any byte was taken, so the same call is
// repeated. Size 0 succeeds without a call.
bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which open would refuse; the working folder is
    // meant.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() { Close(); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    bool Close() {
        if (fd_ < 0) return true;
        const int fd = fd_;
        // Forgotten before the close, so the destructor cannot close the number again when it may
        // already belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};
}  // namespace

// The name stays in the target's folder ("prefs.json" gives "prefs.json.tmp"), since rename cannot
// cross file systems.
std::filesystem::path AtomicFile::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

void AtomicFile::SimulateCrashAfter(std::optional<Step> step) { gCrashAfter = step; }

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    const std::filesystem::path temp = TempPathFor(path);
    // A temp file left by a crash is simply overwritten.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        LogFailure("cannot create", temp);
        return false;
    }
    FdCloser closer(fd);
    auto fail = [&](std::string_view what) {
        LogFailure(what, temp);
        closer.Close();
        ::unlink(temp.c_str());
        return false;
    };
    // The umask may have narrowed the mode, and a stale temp keeps its old one.
    if (::fchmod(fd, mode) != 0) return fail("cannot set the mode of");
    if (CrashesAfter(Step::TempCreated)) return false;

    // Split so that a test can stop in mid-file: 5 bytes go out as 2 and then 3.
    const size_t half = bytes.size() / 2;
    if (!WriteFully(fd, bytes.data(), half)) return fail("cannot write");
    if (CrashesAfter(Step::HalfWritten)) return false;
    if (!WriteFully(fd, bytes.data() + half, bytes.size() - half)) return fail("cannot write");
    if (CrashesAfter(Step::Written)) return false;

    // The data must be on disk before the rename, or after a power cut the final name could lead
    // to an empty or partial file.
    if (::fsync(fd) != 0) return fail("cannot sync");
    // Closed by hand because some file systems report a write error only here, while the old file
    // can still be kept.
    if (!closer.Close()) return fail("cannot close");
    if (CrashesAfter(Step::Synced)) return false;

    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
    if (CrashesAfter(Step::Renamed)) return false;

    // Without this the rename itself may not survive a power cut.
    if (!SyncFolder(path.parent_path())) {
        LogFailure("cannot sync the folder of", path);
        return false;
    }
    if (CrashesAfter(Step::FolderSynced)) return false;
    return true;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& path) {
    ReadResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Not logged: on a first run the file is simply not there, and the result already says
        // Missing.
        if (errno == ENOENT) return result;
        LogFailure("cannot open", path);
        result.status = ReadStatus::Failed;
        return result;
    }
    FdCloser closer(fd);
    struct stat st {};
    // Only a hint to save reallocations; the loop below reads to the end whatever size was
    // reported.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) result.bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            LogFailure("cannot read", path);
            result.status = ReadStatus::Failed;
            // A caller never sees part of a file.
            result.bytes.clear();
            return result;
        }
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    result.status = ReadStatus::Ok;
    return result;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    target += ".broken";
    // rename would replace an existing target, so a free name is looked for first: ".broken", then
    // ".broken.1", up to ".broken.999" on the last pass. A name whose check fails counts as taken.
    for (int n = 1; n <= 1000; ++n) {
        std::error_code ec;
        if (!std::filesystem::exists(target, ec) && !ec) {
            if (::rename(path.c_str(), target.c_str()) != 0) {
                LogFailure("cannot move aside", path);
                return std::nullopt;
            }
            SyncFolder(path.parent_path());
            return target;
        }
        target = path;
        target += ".broken." + std::to_string(n);
    }
    Debug::LogError("AtomicFile: too many broken copies beside " + path.string() + "; it stays where it is");
    return std::nullopt;
}

}  // namespace engine
