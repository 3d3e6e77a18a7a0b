/*
 * Sends the identity verification and the played-time report to the server. RequestVerify builds
 * the request document and hands it to the coroutine Verify, which suspends until the reply comes
 * and then passes it to the callback. The report is a plain send with no reply awaited. Init
 * stores the module in its world's handle, so singleton returns null before that.
 */
#include "account/antiaddiction/NetAntiAddictionModule.h"

#include <optional>
#include <utility>

#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

engine::Handle<NetAntiAddictionModule>& NetAntiAddictionModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetAntiAddictionModule>>::In(world);
}
}  // namespace

NetAntiAddictionModule* NetAntiAddictionModule::singleton(engine::World& world) {
    return NetAntiAddictionModuleHandle(world).get();
}

void NetAntiAddictionModule::Init() {
    ClientMsgHandler::Init();
    NetAntiAddictionModuleHandle(entity().world()) = this;
}

void NetAntiAddictionModule::RequestVerify(const std::string& name, const std::string& cid, VerifyCallBack callBack) {
    if (const auto& log = DLogDetail()) log->L("Requesting identity verification");
    JsonValue rq = JsonValue::object();
    rq["name"] = name;
    rq["content"] = cid;
    Verify(std::move(rq), std::move(callBack));
}

// Both parameters are taken by value: the coroutine outlives the call that started it, and
// references to the caller's variables could dangle after the first suspension.
FireAndForget NetAntiAddictionModule::Verify(JsonValue rq, VerifyCallBack callBack) {
    Task<JsonValue> reply = SendAndWaitMsgCallBack(Msg::ANTIADI_VERIFY, rq);
    // The request is on its way; its personal data is not kept while waiting.
    rq = JsonValue();
    // Declared outside the try so that the callback runs after it; an exception from the callback
    // is then not mistaken for a cancelled wait.
    std::optional<JsonValue> doc;
    try {
        doc = co_await std::move(reply);
    } catch (const TaskCanceledError&) {
        // A newer wait took its place (the player asked again); that one answers.
        if (const auto& log = DLogDetail()) log->L("An earlier identity verification gave way to a newer one");
        // Leaves without calling the callback, so a replaced request reports neither success nor
        // failure.
        co_return;
    }
    if (callBack) callBack(*doc);
}

void NetAntiAddictionModule::RequestReportGameTime(int gameTime) { Send(Msg::ANTIADI_REPORT_GAMETIME, gameTime); }

void RegisterNetAntiAddictionModuleTypes() {
    engine::ComponentRegistry::Register<NetAntiAddictionModule>("NetAntiAddictionModule");
}

}  // namespace game
