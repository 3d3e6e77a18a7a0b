#include "account/local/LocalServerDespatcher.h"

#include <algorithm>
#include <string>

#include "wire/net/CredentialMask.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "engine/app/PrefsFile.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void LocalServerDespatcher::HandlerMsg(BaseConn& conn, std::span<const uint8_t> data) {
    const auto body = ReadBody(data);
    if (!body) {
        DLoger::LError("收到的消息不足2字节，没有消息ID，已丢弃");
        return;
    }
    const std::string text(body->text);
    if (!Msg::IsDontLog(body->id)) {
        if (const auto& log = DLogModule())
            log->L("服务器收到：" + conn.Address() + " msg:" + std::to_string(body->id) +
                   " cb:" + BodyForLog(body->id, text));
    }
    if (onReceiveMsg.listenerCount() > 0) onReceiveMsg.Invoke(conn, body->id, text);
    if (!conn.IsWorking()) return;
    // An id no handler knows with a text that cannot be argument text (no
    // opening brace, or no UTF-8): the body was most likely scrambled with
    // another key. The link closes at
    // once, so the client learns of it now rather than waiting for replies
    // that never come.
    if (!HasHandler(body->id) && !text.empty() && (text.front() != '{' || !engine::PrefsFile::IsUtf8(text))) {
        if (const auto& log = DLogWarning())
            log->L("Unreadable message from " + conn.Address() + " (" + std::to_string(text.size()) +
                   " bytes): its scramble key probably differs from this server's; the link is closed");
        conn.Disconnect();
        return;
    }
    // The server's own missing handlers are said once per id in its log;
    // the device's file of them has no place in the server's data folder.
    if (!HasHandler(body->id)) {
        if (std::find(loggedMsgs.begin(), loggedMsgs.end(), body->id) != loggedMsgs.end()) return;
        loggedMsgs.push_back(body->id);
        if (const auto& log = DLogWarning())
            log->L("No handler for message " + std::to_string(body->id) + " from " + conn.Address() +
                   "; it is dropped");
        return;
    }
    MsgDespatcher::HandlerMsg(conn, body->id, text);
}

void RegisterLocalServerDespatcherTypes() {
    engine::ComponentRegistry::Register<LocalServerDespatcher>("LocalServerDespatcher");
}

}  // namespace game
