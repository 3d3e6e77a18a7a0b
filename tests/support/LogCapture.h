/*
 * Gathers log messages with their type from construction on, leaving out the handler's second
 * string, and answers substring and per-type queries over them.
 */
#pragma once
// Collects engine log lines for assertions.
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace testsupport {

class LogCapture {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };
    LogCapture()
        : sub_(engine::Debug::logMessageReceived().Subscribe(
              [this](const std::string& msg, const std::string&, engine::LogType type) {
                  lines.push_back({type, msg});
              })) {}

    bool Contains(const std::string& fragment) const {
        for (const auto& l : lines)
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    int Count(engine::LogType type) const {
        int n = 0;
        for (const auto& l : lines) n += l.type == type;
        return n;
    }
    std::vector<Line> lines;

private:
    // Declared after lines, so lines exists before the handler can run and outlives this member;
    // the handler captures this, so the object must stay put.
    engine::Subscription sub_;
};

}  // namespace testsupport
