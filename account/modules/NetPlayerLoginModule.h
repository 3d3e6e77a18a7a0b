#pragma once
// The login module: it loads the player-data store from a successful login
// reply and hands the server's property pushes to the store, unchanged.
// Pushes 50, 51 and 53 change the store; 52 is received and ignored. It also
// sends the visitor registration, which the server answers with a login
// reply.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "account/connection/BaseLoginModule.h"

namespace game {

class MsgNeedShowWaitingViewHelper;

class NetPlayerLoginModule : public BaseLoginModule {
public:
    // The module of the live client network object, or null.
    static NetPlayerLoginModule* Instance();

    void Init() override;

    // requests
    // A login (message 1) with the stored player id and server-issued
    // password; a registration instead when either is missing.
    void RequestLogin() override;
    // A visitor registration (message 3) with the device description alone.
    void Register();

    // The device description every login and registration carries, its
    // members in the order the server reads them.
    static JsonValue GetRegistLoginBasicInfo();
    // The first `count` UTF-16 units of a longer text; a code point is never
    // split, so a pair that would straddle the end is left out whole.
    static std::string ClampString(std::string_view source, int count);
    // The installation's 8-character tag, made and stored on first use.
    static std::string GetLocalRandom();

    // A registration is answered by a login reply (message 1), so the
    // waiting view is told to wait for that id rather than for the one sent:
    // through the watcher on the same entity, else through this hook. With
    // neither, nothing is shown.
    static std::function<void(uint16_t)>& openWaitViewForMsg();
    engine::Handle<MsgNeedShowWaitingViewHelper> waitMsgViewHelper;

    // replies and pushes
    // message 1: with "state" "success", the reply's "content" becomes the
    // player document before anything else of the login runs, then onLogin
    // is raised with the whole reply
    void OnLoginReply(const JsonValue& reply);
    // messages 50 to 53
    void OnChangeProperty(const JsonValue& delta);
    void OnChangePropertyAddSubData(const JsonValue& adata);
    void OnChangePropertyChangeSubData(const JsonValue& data);
    void OnChangePropertyRemoveSubData(const JsonValue& rdata);
};

}  // namespace game
