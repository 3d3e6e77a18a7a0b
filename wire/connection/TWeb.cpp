/*
 * Runs each web request as its own coroutine on one kept component per world. The static calls
 * create that component when needed and pass on to its routines, which start the request, wait for
 * its end and hand the text to a callback. Requests share only the certificate setting, so several
 * can be under way together.
 */
#include "wire/connection/TWeb.h"

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/ExceptionText.h"
#include "host/WebRequest.h"

namespace game {
namespace {

engine::Handle<TWeb>& TWebHandle() { return engine::WorldLocal<engine::Handle<TWeb>>::Current(); }

void LogWebTest(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

// A callback is the caller's code: what it throws stays with this request.
void Call(const TWeb::TextCallback& cb, const std::string& text) {
    if (!cb) return;
    try {
        cb(text);
    } catch (const std::exception& e) {
        DLoger::LError(ExceptionText(e));
    }
}

}  // namespace

TWeb* TWeb::instance() {
    auto* h = engine::WorldLocal<engine::Handle<TWeb>>::CurrentOrNull();
    return h ? h->get() : nullptr;
}

TWeb& TWeb::EnsureInstance() {
    if (TWeb* web = instance()) return *web;
    engine::Entity* e = engine::Entity::Create("TWeb");
    TWeb* web = e->AddComponent<TWeb>();
    engine::Object::DontDestroyOnLoad(e);
    // Stored only here, so instance() does not find a TWeb placed on another entity.
    TWebHandle() = web;
    return *web;
}

void TWeb::Get(const std::string& url, TextCallback successCb, TextCallback failedCb) {
    EnsureInstance().GetInternal(url, std::move(successCb), std::move(failedCb));
}

void TWeb::Post(const std::string& url, const Form& form, TextCallback cb) {
    EnsureInstance().PostInternal(url, form, std::move(cb));
}

void TWeb::GetInternal(const std::string& url, TextCallback successCb, TextCallback failedCb) {
    StartCoroutine(GetRoutine(url, std::move(successCb), std::move(failedCb)));
}

void TWeb::PostInternal(const std::string& url, const Form& form, TextCallback cb) {
    StartCoroutine(PostRoutine(url, form, std::move(cb)));
}

// Takes its arguments by value, because the routine outlives the call that started it and
// references would dangle across the wait.
engine::Routine TWeb::GetRoutine(std::string url, TextCallback successCb, TextCallback failedCb) {
    host::WebRequest request = host::WebRequest::Get(std::move(url));
    request.verifyCertificates = verifyCertificates;
    const auto pending = request.Start();
    co_await host::Finished(pending);
    // Refers into pending, which the routine keeps alive until the callback has returned.
    const host::WebResult& r = pending->result();
    if (!r.succeeded()) {
        LogWebTest("HttpGet请求错误：" + r.error);
        Call(failedCb, r.error);
        // Leaves here so that one request does not reach both callbacks.
        co_return;
    }
    Call(successCb, host::StripByteOrderMark(r.body));
}

engine::Routine TWeb::PostRoutine(std::string url, Form form, TextCallback cb) {
    host::WebRequest request = host::WebRequest::PostForm(std::move(url), form);
    request.verifyCertificates = verifyCertificates;
    const auto pending = request.Start();
    co_await host::Finished(pending);
    const host::WebResult& r = pending->result();
    if (!r.succeeded()) {
        LogWebTest(r.error);
        // The single callback gets no error text, so an empty string here looks the same as a
        // successful empty answer.
        Call(cb, "");
        co_return;
    }
    Call(cb, host::StripByteOrderMark(r.body));
}

void RegisterTWebTypes() {
    engine::ComponentRegistry::Register<TWeb>("TWeb").Field("verifyCertificates", &TWeb::verifyCertificates);
}

}  // namespace game
