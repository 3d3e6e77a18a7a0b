#include "engine/core/Debug.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
bool gConsole = true;
std::mutex gWriteMutex;  // engine log lines may come from worker threads
}  // namespace

Event<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

void Debug::SetConsoleEnabled(bool enabled) { gConsole = enabled; }
bool Debug::consoleEnabled() { return gConsole; }

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    const std::string msg(message);
    const std::string stack(stackTrace);
    {
        std::lock_guard lock(gWriteMutex);
        if (gConsole) {
            const char* tag = "";
            switch (type) {
                case LogType::Error: tag = "[error] "; break;
                case LogType::Assert: tag = "[assert] "; break;
                case LogType::Warning: tag = "[warning] "; break;
                case LogType::Exception: tag = "[exception] "; break;
                case LogType::Log: break;
            }
            std::fprintf(stderr, "%s%s\n", tag, msg.c_str());
        }
    }
    logMessageReceived().Invoke(msg, stack, type);
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }

}  // namespace engine
