/*
 * Turns a raw body into one handler call. The byte overload splits off the id and passes the text
 * to the second overload, which finds the handler in handlerConnDic or reports the id as
 * unhandled. Registration fills the same map.
 */
#include "wire/dispatch/MsgDespatcher.h"

#include <algorithm>
#include <string>

#include "wire/net/CredentialMask.h"
#include "wire/net/MsgBody.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {

void MsgDespatcher::HandlerMsg(BaseConn& conn, std::span<const uint8_t> data) {
    const auto body = ReadBody(data);
    if (!body) {
        DLoger::LError("收到的消息不足2字节，没有消息ID，已丢弃");
        return;
    }
    HandlerMsg(conn, body->id, body->text);
}

void MsgDespatcher::HandlerMsg(BaseConn& conn, uint16_t msg, std::string_view cb) {
    if (auto it = handlerConnDic.find(msg); it != handlerConnDic.end()) {
        const std::shared_ptr<BaseMH<BaseConn>> handler = it->second;
        // Only argument errors are caught and rethrown with context; other exceptions from a
        // handler pass through unchanged.
        try {
            handler->HandlerMsg(conn, cb);
        } catch (const MsgArgumentError& e) {
            // Said once more with the id and the (masked) text, for the
            // receive loop's error line.
            throw MsgArgumentError("消息" + std::to_string(msg) + "的参数读取失败，未执行Handler：" + e.what() +
                                   " 消息内容：" + BodyForLog(msg, cb));
        }
        return;
    }
    // The id is remembered before the log and file are written, so a second arrival returns here.
    if (std::find(loggedMsgs.begin(), loggedMsgs.end(), msg) != loggedMsgs.end()) return;
    loggedMsgs.push_back(msg);
    if (const auto& log = DLogWarning())
        log->L("没有该类型消息托管:" + std::to_string(msg) + " 消息内容：" + BodyForLog(cb));
    STool::AppendTextFile(kUnhandledFileName, std::to_string(msg) + " 消息执行，但未找到Handler\r\n");
}

void MsgDespatcher::RegisterHandlerInternal(uint16_t msg, std::unique_ptr<BaseMH<BaseConn>> handler) {
    // A null handler leaves an existing registration for the id in place.
    if (!handler) {
        DLoger::LError("注册消息处理失败，Handler为空，消息ID：" + std::to_string(msg));
        return;
    }
    // A new id gets an empty pointer here, which the assignment at the end fills.
    auto [it, added] = handlerConnDic.try_emplace(msg);
    if (!added) {
        if (const auto& log = DLogDetail())
            log->L("注册消息处理字典中，已包含消息ID：" + std::to_string(msg) + "，将被替换");
    }
    it->second = std::move(handler);
}

void RegisterMsgDespatcherTypes() { engine::ComponentRegistry::Register<MsgDespatcher>("MsgDespatcher"); }

}  // namespace game
