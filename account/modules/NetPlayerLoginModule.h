#pragma once
// The login module: it loads the player-data store from a successful login
// reply and hands the server's property pushes to the store, unchanged.
// Pushes 50, 51 and 53 change the store; 52 is received and ignored.
#include "account/modules/ClientMsgHandler.h"

namespace game {

class NetPlayerLoginModule : public ClientMsgHandler {
public:
    void Init() override;

    // message 1: with "state" "success", the reply's "content" becomes the
    // player document before anything else of the login runs
    void OnLoginReply(const JsonValue& reply);
    // messages 50 to 53
    void OnChangeProperty(const JsonValue& delta);
    void OnChangePropertyAddSubData(const JsonValue& adata);
    void OnChangePropertyChangeSubData(const JsonValue& data);
    void OnChangePropertyRemoveSubData(const JsonValue& rdata);
};

}  // namespace game
