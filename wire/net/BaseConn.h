#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "wire/net/ArgMapping.h"
#include "wire/net/ArgWriter.h"
#include "framework/core/DisposableObject.h"
#include "framework/core/IMainThreadAsync.h"
#include "wire/net/MsgBody.h"
#include "engine/core/Event.h"

namespace game {

enum class ConnType {
    Connect = 0,  // opened by this side
    Accept = 1,   // accepted by a server
};

struct MsgStatics {
    int64_t callTime = 0;
    float timeFromStart = 0.0f;
};

// One account-server conversation, whatever carries it: the connect,
// disconnect and receive notifications, and the body builder that turns a
// message id and up to six typed arguments into a scrambled body. Every
// notification and every receive runs on the main thread.
class BaseConn : public DisposableObject {
public:
    using ReceiveHandler = std::function<void(BaseConn&, std::span<const uint8_t>)>;

    static constexpr int kMaxArgs = 6;

    // notifications
    ConnType connType = ConnType::Connect;
    engine::Event<BaseConn&> onConnect;
    engine::Event<BaseConn&> onDisconnect;  // once per attempt or working period
    ReceiveHandler onReceive;               // every complete, unscrambled body
    // Must outlive the connection; socket completions are posted through it.
    IMainThreadAsync* mainThreadContext = nullptr;

    void Init(IMainThreadAsync* mActor, ReceiveHandler mMsgHandler);

    // connection
    virtual std::string Address() const = 0;
    virtual void Connect(std::string_view ip, int port) = 0;
    // "host:port"
    void Connect(std::string_view fullAddress);
    virtual void Disconnect() = 0;
    bool IsWorking() const { return isWorking_; }
    void SetWorking(bool working) { isWorking_ = working; }

    // sending; a send while not connected is dropped by the connection
    void Send(uint16_t msgType) { SendStr(msgType, ""); }
    template <typename A0, typename... A>
    void Send(uint16_t msgType, const A0& a0, const A&... rest) {
        SendStr(msgType, BuildArgText(a0, rest...));
    }
    void SendStr(uint16_t msgType, std::string_view json);
    // Scrambles the body in place, then frames and queues it.
    virtual void Send(std::span<uint8_t> data);

    // The argument object {"0":a0,"1":a1,...}; empty without arguments.
    template <typename... A>
    static std::string BuildArgText(const A&... args) {
        static_assert(sizeof...(A) <= kMaxArgs, "a message carries at most six arguments");
        if constexpr (sizeof...(A) == 0) {
            return {};
        } else {
            ArgWriter w;
            w.WriteStartObject();
            int position = 0;
            (WriteArg(w, position++, args), ...);
            w.WriteEndObject();
            return w.TakeText();
        }
    }

    // bookkeeping, read by a server's connection pool
    bool heartBeated = true;
    std::vector<uint16_t> lockForMsg;
    std::unordered_map<uint16_t, MsgStatics> dicMsgStatics;
    bool CanReuse() const { return !isWorking_ && lockForMsg.empty(); }
    bool CheckIfMsgLocked(uint16_t id) const;
    // The system's own names, shared with the server code: kept as they stand.
    void Add____________MsgLock____________(uint16_t id);  // NOLINT(bugprone-reserved-identifier)
    void Remove_________MsgLock____________(uint16_t id);  // NOLINT(bugprone-reserved-identifier)
    void InitMsgContent();
    static void InitMsgStaticForConn(BaseConn& conn);
    static void SetDontLogMsg(std::vector<uint16_t> list);
    static std::vector<uint16_t>& allMsgs();
    static std::vector<uint16_t>& donDLogMsgs();

protected:
    virtual void OnConnect();
    virtual void OnDisconnect();
    virtual void SendRaw(std::span<const uint8_t> data) = 0;
    // Frames and queues one message; a connection with a queue of its own
    // builds the frame there instead of in a body of its own first.
    virtual void SendFrame(uint16_t msgType, std::string_view json);
    // Unscrambles in place before anything reads it, then hands it on.
    void OnReceive(std::span<uint8_t> data);
    void DoDispose() override;

private:
    template <typename T>
    static void WriteArg(ArgWriter& w, int position, const T& value) {
        w.WritePropertyName(std::to_string(position));
        WriteToJ(value, w);
    }

    bool isWorking_ = true;
};

}  // namespace game
