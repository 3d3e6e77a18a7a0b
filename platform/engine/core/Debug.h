#pragma once
// The engine log. Every line goes to standard error and to the message hook
// (message, stack trace, type), which the framework's logger and the debug
// panel listen to.
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& e);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Lines below this type's severity are not printed (they still reach the hook).
    static void SetConsoleEnabled(bool enabled);
    static bool consoleEnabled();

    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();
};

// Runs `f` and logs what it throws instead of letting it escape: engine hooks,
// callbacks and queued actions never end a frame.
template <typename F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("unknown exception in an engine callback");
    }
}

}  // namespace engine
