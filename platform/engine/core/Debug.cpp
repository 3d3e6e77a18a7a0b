/*
 * Routes log lines to two places: standard error, filtered by severity and optionally stripped of
 * markup, and the message event, which gets the unfiltered text. The shorthand calls end in the
 * four-argument Write, which holds one mutex while printing so that lines from different threads
 * don't mix.
 */
#include "engine/core/Debug.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
bool gConsole = true;
// Set at start-up, read by whichever thread logs.
std::atomic<ConsoleLevel> gConsoleLevel{ConsoleLevel::Debug};
std::atomic<bool> gStripMarkup{false};
std::function<void()> gBeforeLine;
std::mutex gWriteMutex;  // engine log lines may come from worker threads

// The length of the markup tag at the start of `text`, or 0.
size_t TagLength(std::string_view text) {
    // Counts the brackets: "<color=red>" gives 11 and "</color>" 8, while "<color=>" gives 0
    // because a valued tag needs a value.
    if (text.empty() || text[0] != '<') return 0;
    const size_t close = text.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view name = text.substr(1, close - 1);
    if (!name.empty() && name[0] == '/') {
        name.remove_prefix(1);
        return name == "color" || name == "b" || name == "i" || name == "size" ? close + 1 : 0;
    }
    if (name == "b" || name == "i") return close + 1;
    for (std::string_view valued : {"color=", "size="})
        if (name.size() > valued.size() && name.starts_with(valued)) return close + 1;
    return 0;
}
}  // namespace

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
    // Built on first use, so it is ready even for code that logs during static initialisation.
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

void Debug::SetConsoleEnabled(bool enabled) { gConsole = enabled; }
bool Debug::consoleEnabled() { return gConsole; }
void Debug::SetConsoleLevel(ConsoleLevel level) { gConsoleLevel = level; }
ConsoleLevel Debug::consoleLevel() { return gConsoleLevel; }
void Debug::SetConsoleStripsMarkup(bool strip) { gStripMarkup = strip; }

void Debug::SetBeforeConsoleLine(std::function<void()> hook) {
    // Keeps the hook from being replaced while Write is calling it.
    std::lock_guard lock(gWriteMutex);
    gBeforeLine = std::move(hook);
}

std::string Debug::StripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = TagLength(text.substr(i))) {
            i += n;
        } else {
            // A bracket that opens no known tag is copied like other text, so "a < b" comes
            // through whole.
            out.push_back(text[i++]);
        }
    }
    return out;
}

ConsoleLevel Debug::SeverityOf(LogType type) {
    switch (type) {
        case LogType::Warning: return ConsoleLevel::Warning;
        case LogType::Log: return ConsoleLevel::Info;
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception: return ConsoleLevel::Error;
    }
    // Reached only by a value outside the enum, which then counts as most serious.
    return ConsoleLevel::Error;
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    Write(type, message, stackTrace, SeverityOf(type));
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace, ConsoleLevel severity) {
    // Copies, because the event takes std::string references and a view need not end in the null
    // that printf relies on.
    const std::string msg(message);
    const std::string stack(stackTrace);
    {
        std::lock_guard lock(gWriteMutex);
        // Lower numbers are more serious: at level Info (2) a Warning (1) prints and a Debug line
        // (3) does not.
        if (gConsole && severity <= gConsoleLevel) {
            // Runs with the mutex held, so the hook must not log or set a new hook: the mutex is
            // not recursive and the thread would block on itself.
            if (gBeforeLine) gBeforeLine();
            const char* tag = "";
            switch (type) {
                case LogType::Error: tag = "[error] "; break;
                case LogType::Assert: tag = "[assert] "; break;
                case LogType::Warning: tag = "[warning] "; break;
                case LogType::Exception: tag = "[exception] "; break;
                case LogType::Log: break;
            }
            std::fprintf(stderr, "%s%s\n", tag, gStripMarkup ? StripMarkup(msg).c_str() : msg.c_str());
        }
    }
    // Invoked after the lock is released, so a listener may log in turn; one that does so for
    // every line would recurse without end.
    logMessageReceived().Invoke(msg, stack, type);
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }

}  // namespace engine
