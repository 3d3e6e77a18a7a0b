#pragma once
// Redeems an exchange code typed by the player and shows what it granted.
// Its formatter of reward documents also serves the sign-in reply.
// NetFeedBackModule beside it takes the suggestion box's text and sends
// nothing: the server has no message for it.
#include <string>

#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ErrorCode.h"

namespace game {

class NetExchangeCodeModule : public ClientMsgHandler {
public:
    static NetExchangeCodeModule* Singleton(engine::World& world);

    void Init() override;

    // 700, the code as typed
    void SendNewPlayerExchangeCode(const std::string& exchangeCode);

    // The reward list of a reward document: per key in order, the key's
    // localized word, " : " and the value's text, one per line ("\r\n"
    // between entries); empty for anything but a JSON object.
    static std::string GetJsonContent(const JsonValue& jsonData);
    // The text shown for a reply.
    static std::string ReplyText(ExchangeErrorCode code, const JsonValue& rewards);

private:
    void OnReply(ExchangeErrorCode code, const JsonValue& rewards);
};

class NetFeedBackModule {
public:
    // Made on first use in the running game.
    static NetFeedBackModule& Singleton(engine::World& world);
    // Takes the suggestion; there is nothing to send it to.
    void SendSuggestion(const std::string& suggestion);
    int suggestionsTaken = 0;
};

}  // namespace game
