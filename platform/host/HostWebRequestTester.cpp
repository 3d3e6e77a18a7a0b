/*
 * Starts a coroutine on every enable that posts the fixed text, waits for the background request
 * and compares the body twice. The comparison is exact, so extra whitespace or different case
 * counts as False.
 */
#include "host/HostWebRequestTester.h"

#include "engine/core/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "host/WebRequest.h"

namespace host {

void HostWebRequestTester::RegisterType() {
    static const bool once = [] {
        engine::ComponentRegistry::Register<HostWebRequestTester>("HostWebRequestTester")
            .Field("url", &HostWebRequestTester::url);
        return true;
    }();
    (void)once;
}

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

void HostWebRequestTester::OnEnable() { StartCoroutine(Post()); }

engine::Routine HostWebRequestTester::Post() {
    const auto pending = WebRequest::Post(url, std::string(kTestText), "application/x-www-form-urlencoded").Start();
    co_await Finished(pending);
    // Success is not checked first: a request that got no answer has an empty body and logs False
    // twice. A body of EF BB BF followed by "success" logs False, then True.
    const std::string& raw = pending->result().body;
    engine::Debug::Log(std::string("HostWebRequestTester raw answer is success: ") + TrueFalse(raw == "success"));
    engine::Debug::Log(std::string("HostWebRequestTester answer without byte-order mark is success: ") +
                       TrueFalse(StripByteOrderMark(raw) == "success"));
}

}  // namespace host
