/*
 * Filters lines by level and tag, then writes them to the engine log and to onLog. A single
 * LoggerState holds the level, the tag, the helpers and the event. Call sites test a helper for
 * null and log through it; the helper calls L, and L passes the line to print, which checks the
 * tag and adds the prefix.
 */
#include "framework/core/DLoger.h"

#include "engine/core/Debug.h"

namespace game {
namespace {

struct LoggerState {
    LogLevel level = LogLevel::Test;
    std::string tag;
    LogHelperRef helpers[5];  // Error .. Test
    engine::Event<LogLevel, const std::string&> onLog;

    LoggerState() { Rebuild(); }
    void Rebuild() {
        // Level k sits in slot k - 1, and None has no slot. At level Module (3) slots 0 to 2 hold
        // helpers while 3 and 4 are null.
        for (int k = 1; k <= 5; ++k)
            helpers[k - 1] =
                k <= static_cast<int>(level) ? std::make_shared<LogHelper>(static_cast<LogLevel>(k)) : nullptr;
    }
};

// The console shows each level's lines at its own severity, though every
// line is an ordinary engine log line for the hook.
engine::ConsoleLevel SeverityOf(LogLevel l) {
    switch (l) {
        case LogLevel::None:
        case LogLevel::Error: return engine::ConsoleLevel::Error;
        case LogLevel::warning: return engine::ConsoleLevel::Warning;
        case LogLevel::Module: return engine::ConsoleLevel::Info;
        case LogLevel::Detail:
        case LogLevel::Test: return engine::ConsoleLevel::Debug;
    }
    // Reached only by a value cast from outside the enum.
    return engine::ConsoleLevel::Debug;
}

// Built on first use, so loggers in static initialisers of other files work.
LoggerState& State() {
    static LoggerState state;
    return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::None: return "None";
        case LogLevel::Error: return "Error";
        case LogLevel::warning: return "warning";
        case LogLevel::Module: return "Module";
        case LogLevel::Detail: return "Detail";
        case LogLevel::Test: return "Test";
    }
    return "";
}

void LogHelper::L(std::string_view text) const { DLoger::L(text, level); }

void DLoger::SetCurrentLevel(LogLevel l) {
    LoggerState& s = State();
    s.level = l;
    // Rebuild reads the level, so it has to follow the assignment.
    s.Rebuild();
}

LogLevel DLoger::logLevel() { return State().level; }

// These references are to the slots themselves, so SetCurrentLevel changes what they show; copy
// the pointer to keep a helper across that call.
const LogHelperRef& DLoger::Error() { return State().helpers[0]; }
const LogHelperRef& DLoger::Warning() { return State().helpers[1]; }
const LogHelperRef& DLoger::Module() { return State().helpers[2]; }
const LogHelperRef& DLoger::Detail() { return State().helpers[3]; }
const LogHelperRef& DLoger::S() { return State().helpers[4]; }

void DLoger::L(std::string_view text, LogLevel l) {
    // Tested here as well as in print, so an error that is switched off is not wrapped for
    // nothing.
    if (State().level < l) return;
    if (l == LogLevel::Error) {
        std::string wrapped;
        // The two colour tags take 11 + 8 = 19 characters, so the reserved 22 cover them without a
        // second allocation.
        wrapped.reserve(text.size() + 22);
        wrapped.append("<color=red>").append(text).append("</color>");
        print(wrapped, l, "");
        return;
    }
    print(text, l, "");
}

// Building a string_view from a null pointer is undefined, hence the test.
void DLoger::L(const char* text, LogLevel l) { L(text ? std::string_view(text) : std::string_view(), l); }
void DLoger::LError(std::string_view text) { L(text, LogLevel::Error); }
void DLoger::LError(const char* text) { L(text, LogLevel::Error); }

void DLoger::print(std::string_view text, LogLevel l, std::string_view tag) {
    LoggerState& s = State();
    if (s.level < l) return;
    std::string line;
    if (tag != s.tag) {
        if (l != LogLevel::Error) return;
        line.append("【").append(LogLevelName(l)).append("】").append(text);
    } else if (l == LogLevel::Test) {
        // Test lines are the one level written without the bracketed prefix.
        line.assign(text);
    } else {
        line.append("【").append(LogLevelName(l)).append("】").append(text);
    }
    engine::Debug::Write(engine::LogType::Log, line, {}, SeverityOf(l));
    // The string is built only when someone listens; errors logged through L arrive with their
    // colour tags.
    if (s.onLog.listenerCount() > 0) s.onLog.Invoke(l, std::string(text));
}

void DLoger::SetTag(std::string_view tag) { State().tag.assign(tag); }
const std::string& DLoger::targetTag() { return State().tag; }

engine::Event<LogLevel, const std::string&>& DLoger::onLog() { return State().onLog; }

}  // namespace game
