/*
 * Runs the account server's scripting and replying side. Incoming messages reach OnReceive through
 * the LocalServerDespatcher subscription, where they are counted, kept in a bounded window and
 * checked against the close list. Replies sent through Reply meet the drop and delay rules first,
 * while Push, PushSplit, PushMerged and SendBadLength write to the connections directly and ignore
 * those rules. CreateLocalAccountServer puts the listener, this component and the feature services
 * on one entity, with the Actor added last because it initialises the rest.
 */
#include "account/local/LocalAccountServer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "wire/dispatch/MsgDespatcherBinder.h"
#include "account/local/LocalExceptionService.h"
#include "account/local/LocalIdentityService.h"
#include "account/local/LocalChannelCheckService.h"
#include "account/local/LocalEconomyService.h"
#include "account/local/LocalLevelService.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalMatchService.h"
#include "account/local/LocalTableService.h"
#include "account/local/LocalTaskService.h"
#include "account/local/LocalServerDespatcher.h"
#include "account/local/LocalSocialService.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"
#include "engine/app/OutsideJson.h"
#include "wire/server/TcpServer.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Actor.h"

namespace game {

namespace {

uint16_t IdOf(const JsonValue& command) {
    // A missing id throws from at(), just as a bad one throws below, and RunScript catches both.
    // The range test comes before the narrowing cast, which would otherwise turn 65536 into id 0.
    const JsonValue& id = command.at("id");
    if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() > 0xFFFF)
        throw std::invalid_argument("id应为0到65535的整数");
    return static_cast<uint16_t>(id.get<int64_t>());
}

std::string TextOf(const JsonValue& command) {
    // A missing text means an empty body, but a text of another type throws and makes the whole
    // command invalid.
    return command.contains("text") ? command.at("text").get<std::string>() : std::string();
}
}  // namespace

void LocalAccountServer::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<TcpServer>();
    // A missing TcpServer is only logged. The sending methods test the handle each time, so
    // without a listener they do nothing.
    if (!server_) DLoger::LError(entity().name() + "：LocalAccountServer没有找到TcpServer");
    if (auto* d = entity().GetComponent<LocalServerDespatcher>()) {
        receiveSub_ = d->onReceiveMsg.Subscribe(
            [this](BaseConn& conn, uint16_t id, const std::string& text) { OnReceive(conn, id, text); });
    } else {
        DLoger::LError(entity().name() + "：LocalAccountServer没有找到LocalServerDespatcher，无法记录消息");
    }
}

void LocalAccountServer::Init() {
    BaseMsgHandler::Init();
    RegisterHandler(Msg::HEARTBEAT, [this](BaseConn& conn) {
        // The connection is marked alive before Reply, so a script that drops or delays the
        // heartbeat answer does not affect the mark.
        conn.heartBeated = true;
        Reply(conn, Msg::HEARTBEAT, "");
    });
    // Read once, here. Setting scriptable after Init registers no TEST handler, so
    // CreateLocalAccountServer sets it before it adds the Actor.
    if (scriptable) {
        RegisterHandler<std::string>(Msg::TEST, [this](BaseConn&, const std::string& command) {
            engine::JsonFault fault;
            const auto doc = engine::ParseOutsideJson<JsonValue>(command, &fault);
            if (!doc) {
                // Kind and position only: a command may carry a credential.
                DLoger::LError("脚本命令不是合法的JSON文本：" + fault.Describe());
                return;
            }
            RunScript(*doc);
        });
    }
}

void LocalAccountServer::OnReceive(BaseConn& conn, uint16_t id, const std::string& text) {
    // Counts are not trimmed with the window below, so Count still includes messages that received
    // has already let go.
    ++counts_[id];
    // A recent window only: a long-running server must not keep every body.
    receivedBytes_ += text.size();
    received.push_back({conn.Address(), id, text});
    // receivedBytes_ must stay the sum of the text sizes in the deque, so each eviction subtracts
    // before it pops. The newest message stays even when it alone is over the byte limit: a 5 MiB
    // text pushes out everything older and remains as the single entry. With small texts, the
    // 257th message evicts the first.
    while (received.size() > 1 && (received.size() > RECEIVED_WINDOW || receivedBytes_ > RECEIVED_WINDOW_BYTES)) {
        receivedBytes_ -= received.front().text.size();
        received.pop_front();
    }
    // The trimming above never removes the last entry, so back() is still the message that just
    // came in.
    if (onReceived.listenerCount() > 0) onReceived.Invoke(received.back());
    // Recording comes first, so a message that closes its link still shows in received and in
    // Count.
    if (std::find(closeOn_.begin(), closeOn_.end(), id) != closeOn_.end()) {
        if (const auto& log = DLogModule()) log->L("按脚本关闭连接：" + conn.Address() + " msg:" + std::to_string(id));
        conn.Disconnect();
    }
}

int LocalAccountServer::Count(uint16_t id) const {
    const auto it = counts_.find(id);
    return it == counts_.end() ? 0 : it->second;
}

void LocalAccountServer::SetReply(uint16_t id, std::string json) {
    // The answer goes through Reply, so delay and drop rules for the same id apply to it as well,
    // whichever was scripted first.
    RegisterHandler(id, [this, id, json = std::move(json)](BaseConn& conn) { Reply(conn, id, json); });
}

// A negative delay becomes 0, which Reply treats as no delay. Only this field of the rule changes,
// so a drop set earlier for the id stays in force.
void LocalAccountServer::DelayReply(uint16_t id, float seconds) { replyRules_[id].delay = std::max(0.0f, seconds); }

void LocalAccountServer::DropReply(uint16_t id) { replyRules_[id].drop = true; }

void LocalAccountServer::CloseOnReceive(uint16_t id) {
    if (std::find(closeOn_.begin(), closeOn_.end(), id) == closeOn_.end()) closeOn_.push_back(id);
}

void LocalAccountServer::ClearScript() {
    // Only the delay, drop and close rules are forgotten. Handlers registered by SetReply are not
    // touched, and neither are delayed replies already scheduled.
    replyRules_.clear();
    closeOn_.clear();
}

void LocalAccountServer::RunScript(const JsonValue& command) {
    try {
        const std::string op = command.at("op").get<std::string>();
        if (op == "reply") SetReply(IdOf(command), TextOf(command));
        else if (op == "delay") DelayReply(IdOf(command), command.at("seconds").get<float>());
        else if (op == "drop") DropReply(IdOf(command));
        else if (op == "close_on") CloseOnReceive(IdOf(command));
        else if (op == "push") Push(IdOf(command), TextOf(command));
        else if (op == "push_split") PushSplit(IdOf(command), TextOf(command), command.at("piece").get<size_t>());
        else if (op == "push_merged") {
            std::vector<std::pair<uint16_t, std::string>> msgs;
            // The list is built in full before anything is sent, so one bad entry throws and none
            // of the frames go out.
            for (const JsonValue& m : command.at("msgs")) msgs.emplace_back(IdOf(m), TextOf(m));
            PushMerged(msgs);
        } else if (op == "bad_length") SendBadLength(command.at("length").get<int32_t>());
        else if (op == "close") CloseLinks();
        else if (op == "clear") ClearScript();
        else throw std::invalid_argument("未知的op");
    } catch (const std::exception& e) {
        // Neither the command nor its texts: they came from outside and may
        // hold a credential or be nested deep enough to exhaust the stack.
        DLoger::LError("脚本命令无效：" + std::string(e.what()));
    }
}

void LocalAccountServer::Reply(BaseConn& conn, uint16_t id, std::string json) {
    const auto rule = replyRules_.find(id);
    // Drop is tested before delay, so an id with both rules is never answered.
    if (rule != replyRules_.end() && rule->second.drop) {
        if (const auto& log = DLogModule()) log->L("按脚本丢弃回复：" + conn.Address() + " msg:" + std::to_string(id));
        return;
    }
    if (rule != replyRules_.end() && rule->second.delay > 0) {
        // By address: the connection object may serve another client by then.
        Invoke([this, address = conn.Address(), id, json = std::move(json)] { Write(address, id, json); },
               rule->second.delay);
        return;
    }
    conn.SendStr(id, json);
}

void LocalAccountServer::Write(const std::string& address, uint16_t id, const std::string& json) {
    TcpServer* server = server_.get();
    TCPConn* conn = server ? server->FindConn(address) : nullptr;
    if (!conn) {
        if (const auto& log = DLogModule())
            log->L("回复对象已断开，丢弃回复：" + address + " msg:" + std::to_string(id));
        return;
    }
    conn->SendStr(id, json);
}

void LocalAccountServer::Push(uint16_t id, std::string_view json) {
    if (TcpServer* server = server_.get()) server->DoActionToAllConn([&](TCPConn& c) { c.SendStr(id, json); });
}

void LocalAccountServer::PushSplit(uint16_t id, std::string_view json, size_t pieceSize) {
    // A piece size of 0 would keep the loop in WritePieces from advancing, so it is raised to 1.
    StartCoroutine(WritePieces(FrameBytes(id, json), std::max<size_t>(1, pieceSize)));
}

// The frame is taken by value because the coroutine outlives the caller's buffer across its
// suspensions. The first piece goes out without a wait: a 10-byte frame with piece 4 is written as
// 4, 4 and 2 bytes, with a frame step before the second and the third.
engine::Routine LocalAccountServer::WritePieces(std::vector<uint8_t> frame, size_t piece) {
    for (size_t at = 0; at < frame.size(); at += piece) {
        if (at > 0) co_await engine::NextFrame{};
        SendBytes(std::span<const uint8_t>(frame.data() + at, std::min(piece, frame.size() - at)));
    }
}

void LocalAccountServer::PushMerged(const std::vector<std::pair<uint16_t, std::string>>& msgs) {
    std::vector<uint8_t> bytes;
    for (const auto& [id, json] : msgs) {
        const auto frame = FrameBytes(id, json);
        // Each frame keeps its own length prefix, so the receiver can split them again. Bodies of
        // 10 and 20 bytes give one write of 14 + 24 = 38 bytes.
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    SendBytes(bytes);
}

void LocalAccountServer::SendBadLength(int32_t length) {
    // Shifting the unsigned value gives the same low-byte-first order as FrameBytes, for negative
    // lengths too: -1 becomes FF FF FF FF and 258 becomes 02 01 00 00.
    const auto n = static_cast<uint32_t>(length);
    const uint8_t prefix[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 24)};
    SendBytes(prefix);
}

void LocalAccountServer::SendBytes(std::span<const uint8_t> bytes) {
    if (TcpServer* server = server_.get()) server->DoActionToAllConn([&](TCPConn& c) { c.SendBytes(bytes); });
}

void LocalAccountServer::CloseLinks() {
    if (TcpServer* server = server_.get()) server->DoActionToAllConn([](TCPConn& c) { c.Disconnect(); });
}

std::vector<uint8_t> LocalAccountServer::FrameBytes(uint16_t id, std::string_view json) {
    std::vector<uint8_t> body = BuildBody(id, json);
    TEncryption::Encrypt(body);
    // Measured after encryption, so the prefix describes the bytes that are really sent. It does
    // not count its own four bytes: a 300-byte body is announced as 2C 01 00 00 and makes a
    // 304-byte frame.
    const auto n = static_cast<uint32_t>(body.size());
    std::vector<uint8_t> frame(4 + body.size());
    for (size_t i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(n >> (8 * i));  // little-endian length
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

TcpServer* LocalAccountServer::Server() const { return server_.get(); }

int LocalAccountServer::BoundPort() const {
    const TcpServer* server = server_.get();
    // Returns 0 when the entity has no TcpServer.
    return server ? server->BoundPort() : 0;
}

LocalAccountServer& CreateLocalAccountServer(engine::World& world, int port, std::string bindAddress, bool scriptable) {
    engine::Entity* root = world.CreateEntity("AccountServer");
    auto* tcp = root->AddComponent<TcpServer>();
    // Port, address and scriptable are plain fields that must be filled in before the Actor at the
    // end starts initialisation.
    tcp->port = port;
    tcp->bindAddress = std::move(bindAddress);
    root->AddComponent<LocalServerDespatcher>();
    root->AddComponent<MsgDespatcherBinder>();
    auto* local = root->AddComponent<LocalAccountServer>();
    local->scriptable = scriptable;
    root->AddComponent<LocalLoginService>();
    root->AddComponent<LocalTableService>();
    root->AddComponent<LocalTaskService>();
    root->AddComponent<LocalExceptionService>();
    root->AddComponent<LocalSocialService>();
    root->AddComponent<LocalIdentityService>();
    root->AddComponent<LocalChannelCheckService>();
    root->AddComponent<LocalEconomyService>();
    root->AddComponent<LocalLevelService>();
    root->AddComponent<LocalMatchService>();
    // Last: waking, it initialises everything above in three passes.
    root->AddComponent<Actor>();
    return *local;
}

void RegisterLocalAccountServerTypes() {
    engine::ComponentRegistry::Register<LocalAccountServer>("LocalAccountServer")
        .Field("scriptable", &LocalAccountServer::scriptable);
}

}  // namespace game
