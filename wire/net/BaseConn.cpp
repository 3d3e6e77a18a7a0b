/*
 * Carries message bodies between callers and a concrete transport. Outgoing text becomes a body in
 * SendFrame, is scrambled by Send and leaves through the subclass's SendRaw; incoming bytes are
 * unscrambled in OnReceive and passed to the one receive handler. Init supplies that handler and
 * the main-thread context, and DoDispose drops both. The rest keeps message locks and per-message
 * statistics, with two id lists shared by all connections.
 */
#include "wire/net/BaseConn.h"

#include <algorithm>

#include "wire/net/CredentialMask.h"
#include "wire/net/Msg.h"
#include "wire/net/TEncryption.h"
#include "framework/tools/STool.h"

namespace game {

void BaseConn::Init(IMainThreadAsync* mActor, ReceiveHandler mMsgHandler) {
    mainThreadContext = mActor;
    onReceive = std::move(mMsgHandler);
}

void BaseConn::Connect(std::string_view fullAddress) {
    Connect(STool::GetIP(fullAddress), STool::GetPort(fullAddress));
}

void BaseConn::OnConnect() { onConnect.Invoke(*this); }

void BaseConn::OnDisconnect() { onDisconnect.Invoke(*this); }

void BaseConn::SendStr(uint16_t msgType, std::string_view json) { SendFrame(msgType, json); }

void BaseConn::SendFrame(uint16_t msgType, std::string_view json) {
    std::vector<uint8_t> body = BuildBody(msgType, json);
    Send(std::span<uint8_t>(body));
}

void BaseConn::Send(std::span<uint8_t> data) {
    // The caller's buffer holds scrambled bytes afterwards, so sending it again would scramble it
    // twice.
    TEncryption::Encrypt(data);
    SendRaw(data);
}

void BaseConn::OnReceive(std::span<uint8_t> data) {
    TEncryption::Decrypt(data);
    if (!onReceive) {
        const auto body = ReadBody(data);
        // A body too short to hold an id is logged as empty text.
        DLoger::LError("conn.OnReceive收到数据，但没任何监听：" + BodyForLog(body ? body->text : ""));
        return;
    }
    onReceive(*this, data);
}

void BaseConn::DoDispose() {
    onConnect.Clear();
    onDisconnect.Clear();
    onReceive = nullptr;
    mainThreadContext = nullptr;
}

bool BaseConn::CheckIfMsgLocked(uint16_t id) const {
    return std::find(lockForMsg.begin(), lockForMsg.end(), id) != lockForMsg.end();
}

// Duplicates are kept and removal takes out one entry, so an id added twice stays locked until it
// is removed twice.
void BaseConn::Add____________MsgLock____________(uint16_t id) { lockForMsg.push_back(id); }

void BaseConn::Remove_________MsgLock____________(uint16_t id) {
    if (auto it = std::find(lockForMsg.begin(), lockForMsg.end(), id); it != lockForMsg.end()) lockForMsg.erase(it);
}

void BaseConn::InitMsgContent() {
    // try_emplace keeps the entry of an id already present, so a repeated call resets no
    // statistics.
    for (const MsgInfo& m : Msg::All()) dicMsgStatics.try_emplace(m.id);
}

void BaseConn::InitMsgStaticForConn(BaseConn& conn) {
    // The shared list is filled only while it is empty; later connections reuse it.
    if (allMsgs().empty())
        for (const MsgInfo& m : Msg::All()) allMsgs().push_back(m.id);
    for (uint16_t id : allMsgs()) conn.dicMsgStatics.try_emplace(id);
}

void BaseConn::SetDontLogMsg(std::vector<uint16_t> list) { donDLogMsgs() = std::move(list); }

std::vector<uint16_t>& BaseConn::allMsgs() {
    static std::vector<uint16_t> ids;
    return ids;
}

std::vector<uint16_t>& BaseConn::donDLogMsgs() {
    static std::vector<uint16_t> ids;
    return ids;
}

}  // namespace game
