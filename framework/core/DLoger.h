#pragma once
// The process-wide leveled logger. A level that is switched off has no level
// object, so a call site pays one read and builds no text:
//
//   if (const auto& log = DLogModule()) log->L("连接成功：" + address);
//
// Every line goes to the engine's ordinary log, shown on the console at the
// severity of its level (Error, warning, Module as info, Detail and Test as
// debug); onLog hands each line's text (without the bracketed level prefix)
// to the on-screen debug panel.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace game {

// The spelling of the names is part of every log line ("warning" included).
enum class LogLevel : int32_t {
    None = 0,
    Error = 1,
    warning = 2,
    Module = 3,
    Detail = 4,
    Test = 5,
};

std::string_view LogLevelName(LogLevel level);

// One enabled level; it exists only while its level is on.
class LogHelper {
public:
    explicit LogHelper(LogLevel l) : level(l) {}
    void L(std::string_view text) const;

    const LogLevel level;
};

using LogHelperRef = std::shared_ptr<LogHelper>;

class DLoger {
public:
    // level
    static void SetCurrentLevel(LogLevel l);
    static LogLevel logLevel();

    // The level objects of Error, warning, Module, Detail and Test; null while
    // that level is off. Each SetCurrentLevel makes new ones.
    static const LogHelperRef& Error();
    static const LogHelperRef& Warning();
    static const LogHelperRef& Module();
    static const LogHelperRef& Detail();
    static const LogHelperRef& S();

    // lines
    static void L(std::string_view text, LogLevel l);
    static void L(const char* text, LogLevel l);  // null logs the empty text
    static void LError(std::string_view text);
    static void LError(const char* text);
    static void print(std::string_view text, LogLevel l, std::string_view tag);

    // With a non-empty tag every line but errors is dropped, since L passes
    // the empty tag.
    static void SetTag(std::string_view tag);
    static const std::string& targetTag();

    // (level, text); listeners run inside the logging call and must not throw.
    static engine::Event<LogLevel, const std::string&>& onLog();
};

// The level accessors shared by the framework's component and object bases.
struct DLogAccessors {
    static const LogHelperRef& DLogError() { return DLoger::Error(); }
    static const LogHelperRef& DLogWarning() { return DLoger::Warning(); }
    static const LogHelperRef& DLogModule() { return DLoger::Module(); }
    static const LogHelperRef& DLogDetail() { return DLoger::Detail(); }
    static const LogHelperRef& DLog() { return DLoger::S(); }
};

}  // namespace game
