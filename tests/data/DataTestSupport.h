#pragma once
// Helpers of the data tests: delivering account-server messages to feature
// modules the way the client does (through the dispatcher, as a body's
// argument text, over a connection that goes nowhere), and counting the
// logger's error lines.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/net/BaseConn.h"
#include "support/LogCapture.h"

namespace testsupport {

class NullConn : public game::BaseConn {
public:
    std::string Address() const override { return "test"; }
    void Connect(std::string_view, int) override {}
    void Disconnect() override {}

protected:
    void SendRaw(std::span<const uint8_t>) override {}
};

// The message's one document argument, at position "0", as its JSON text.
inline void Deliver(game::ClientMsgDespatcher& despatcher, uint16_t id, const nlohmann::ordered_json& document) {
    NullConn conn;
    despatcher.HandlerMsg(conn, id, nlohmann::ordered_json{{"0", document.dump()}}.dump());
}

// Lines of the leveled logger's error level.
inline int ErrorLines(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.lines) n += l.text.find("【Error】") != std::string::npos;
    return n;
}

}  // namespace testsupport
