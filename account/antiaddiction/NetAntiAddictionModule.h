#pragma once
// The anti-addiction feature module: identity verification, whose reply is
// awaited in line, and the report of today's played seconds. It answers no
// pushes, so it registers no handlers.
//
// The legal name and the identity-card number go to the server as typed and
// nowhere else: they are neither logged nor kept after the request leaves.
#include <functional>
#include <string>

#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

class NetAntiAddictionModule : public ClientMsgHandler {
public:
    using VerifyCallBack = std::function<void(const JsonValue&)>;

    // The module of the live client network object, or null.
    static NetAntiAddictionModule* singleton(engine::World& world);

    void Init() override;

    // message 70 with {"name", "content"}; callBack takes the reply document
    void RequestVerify(const std::string& name, const std::string& cid, VerifyCallBack callBack);
    // message 71, the played seconds as its one argument
    void RequestReportGameTime(int gameTime);

private:
    FireAndForget Verify(JsonValue rq, VerifyCallBack callBack);
};

}  // namespace game
