#pragma once
// A feature module as the game writes them, opened up for tests: it runs a
// given registration in its Init and exposes the protected forms.
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wire/dispatch/Task.h"
#include "wire/dispatch/ClientMsgHandler.h"

namespace game::test {

class ProbeModule : public ClientMsgHandler {
public:
    std::function<void(ProbeModule&)> onInit;
    std::vector<std::string> calls;

    void Init() override {
        ClientMsgHandler::Init();
        if (onInit) onInit(*this);
    }

    using ClientMsgHandler::RegisterHandler;
    using ClientMsgHandler::Send;
    using ClientMsgHandler::SendAndWaitMsgCallBack;
    using ClientMsgHandler::WaitMsgCallBack;
};

// What an awaited reply brought, and where the waiter resumed.
struct AwaitedReply {
    std::optional<JsonValue> doc;
    std::string error;
    std::thread::id resumedOn;
};

inline FireAndForget AwaitInto(Task<JsonValue> task, AwaitedReply& r) {
    try {
        r.doc = co_await task;
    } catch (const std::exception& e) {
        r.error = e.what();
    }
    r.resumedOn = std::this_thread::get_id();
}

}  // namespace game::test
