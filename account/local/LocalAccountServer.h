#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wire/dispatch/BaseMsgHandler.h"
#include "wire/net/BaseConn.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class World;
}

namespace game {

class TcpServer;
class LocalServerDespatcher;

// One message as the local server received it.
struct ReceivedMsg {
    std::string address;
    uint16_t id = 0;
    std::string text;
};

// The account server of local play and of the end-to-end tests, on the
// server half and the same codec as the client. It records every message,
// answers the heartbeat, and routes every other id to whatever handler the
// feature modules register under it (each replying through Reply, so the
// script below applies to every reply).
//
// Tests script it in-process through the members here, or, when scriptable
// is on, over the wire with TEST messages whose one argument is a command
// document (see RunScript). Delays run in game time, so a manual clock
// drives them exactly.
class LocalAccountServer : public BaseMsgHandler {
public:
    // An id no table holds, for the unknown-id case.
    static constexpr uint16_t UNKNOWN_MSG = 65000;

    bool scriptable = false;

    void InitComponent() override;
    void Init() override;

    // what came in: the most recent messages (at most RECEIVED_WINDOW of them
    // and RECEIVED_WINDOW_BYTES of text), and a count per id since start
    static constexpr size_t RECEIVED_WINDOW = 256;
    static constexpr size_t RECEIVED_WINDOW_BYTES = size_t{4} << 20;
    std::deque<ReceivedMsg> received;
    engine::Event<const ReceivedMsg&> onReceived;
    int Count(uint16_t id) const;

    // scripting replies
    void SetReply(uint16_t id, std::string json);  // answers id with id and this text
    void DelayReply(uint16_t id, float seconds);
    void DropReply(uint16_t id);
    void CloseOnReceive(uint16_t id);  // the link is closed when id arrives, unanswered
    void ClearScript();
    // One command document: {"op": "reply" | "delay" | "drop" | "close_on" |
    // "push" | "push_split" | "push_merged" | "bad_length" | "close" |
    // "clear", ...}. A bad command is logged and ignored.
    void RunScript(const JsonValue& command);

    // replying, with the script applied
    void Reply(BaseConn& conn, uint16_t id, std::string json);
    template <typename... A>
    void ReplyArgs(BaseConn& conn, uint16_t id, const A&... args) {
        Reply(conn, id, BaseConn::BuildArgText(args...));
    }

    // to every live client
    void Push(uint16_t id, std::string_view json);
    // One frame written in pieces of pieceSize bytes, each a frame step after
    // the one before. Whatever else is written meanwhile lands inside the
    // frame, so a script waits for the last piece.
    void PushSplit(uint16_t id, std::string_view json, size_t pieceSize);
    // Several frames in one write.
    void PushMerged(const std::vector<std::pair<uint16_t, std::string>>& msgs);
    // A length prefix no body can have, and nothing after it.
    void SendBadLength(int32_t length);
    void SendBytes(std::span<const uint8_t> bytes);
    void CloseLinks();

    // A frame as it goes on the wire: the length, then the scrambled body.
    static std::vector<uint8_t> FrameBytes(uint16_t id, std::string_view json);

    TcpServer* Server() const;
    int BoundPort() const;

private:
    struct ReplyRule {
        bool drop = false;
        float delay = 0;
    };

    void OnReceive(BaseConn& conn, uint16_t id, const std::string& text);
    engine::Routine WritePieces(std::vector<uint8_t> frame, size_t piece);
    void Write(const std::string& address, uint16_t id, const std::string& json);

    engine::Handle<TcpServer> server_;
    engine::Subscription receiveSub_;
    std::map<uint16_t, ReplyRule> replyRules_;
    std::vector<uint16_t> closeOn_;
    std::map<uint16_t, int> counts_;
    size_t receivedBytes_ = 0;
};

// The server's object, built in a world: listener, dispatcher, binder and
// this component under one actor, listening at once. port 0 takes a free
// port (see BoundPort); bindAddress stays loopback unless asked otherwise.
LocalAccountServer& CreateLocalAccountServer(engine::World& world, int port, std::string bindAddress = "127.0.0.1",
                                             bool scriptable = false);

}  // namespace game
