#pragma once
// The engine log. Every line goes to the message hook (message, stack trace,
// type), which the framework's logger and the debug panel listen to, and the
// lines at or above the console's level also go to standard error.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// How serious a line is for the console, most serious first. Errors,
// asserts and exceptions are Error, warnings Warning, plain lines Info; the
// framework's logger gives its own lines the severity of their level.
enum class ConsoleLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& e);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    // The same line, printed on the console at `severity` instead of its type's.
    static void Write(LogType type, std::string_view message, std::string_view stackTrace, ConsoleLevel severity);
    static ConsoleLevel SeverityOf(LogType type);

    // console
    // Off: nothing is printed (every line still reaches the hook).
    static void SetConsoleEnabled(bool enabled);
    static bool consoleEnabled();
    // Lines less serious than `level` are not printed; Debug (the default) prints all.
    static void SetConsoleLevel(ConsoleLevel level);
    static ConsoleLevel consoleLevel();
    // On: printed lines leave out the rich-text markup of the game's texts
    // (<color=red>, <b> ...), which a terminal would show as it stands.
    static void SetConsoleStripsMarkup(bool strip);
    // Runs, under the console's lock, just before each printed line: a
    // program that keeps a status line on the terminal clears it here. Empty
    // removes it.
    static void SetBeforeConsoleLine(std::function<void()> hook);
    // The text without the rich-text tags color, b, i and size; any other
    // text in angle brackets stays.
    static std::string StripMarkup(std::string_view text);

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
