/*
 * Sends one form request from a coroutine started in Start and resumes when the background request
 * has finished. The settings are registered as named fields, so they can be filled in before Start
 * reads them.
 */
#include "host/HostHttpsTest.h"

#include "engine/core/Debug.h"
#include "engine/scene/ComponentRegistry.h"

namespace host {

void HostHttpsTest::RegisterType() {
    // A function-local static is initialised once, so repeated calls do not register the type
    // again.
    static const bool once = [] {
        engine::ComponentRegistry::Register<HostHttpsTest>("HostHttpsTest")
            .Field("url", &HostHttpsTest::url)
            .Field("content", &HostHttpsTest::content)
            .Field("appId", &HostHttpsTest::appId)
            .Field("session", &HostHttpsTest::session)
            .Field("uid", &HostHttpsTest::uid)
            .Field("signature", &HostHttpsTest::signature)
            .Field("verifyCertificates", &HostHttpsTest::verifyCertificates);
        return true;
    }();
    (void)once;
}

void HostHttpsTest::Start() { StartCoroutine(Post()); }

engine::Routine HostHttpsTest::Post() {
    WebRequest request =
        WebRequest::PostForm(url, {{"appId", appId}, {"session", session}, {"uid", uid}, {"signature", signature}});
    request.verifyCertificates = verifyCertificates;
    // The shared pointer lives in the coroutine across the wait and keeps the result that r refers
    // to alive.
    const auto pending = request.Start();
    co_await Finished(pending);
    const WebResult& r = pending->result();
    if (!r.succeeded()) {
        engine::Debug::Log("HostHttpsTest: request failed: " + r.error);
        co_return;
    }
    engine::Debug::Log("HostHttpsTest answer: " + StripByteOrderMark(r.body));
}

}  // namespace host
