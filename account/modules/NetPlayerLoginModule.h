#pragma once
// The login module: it signs the client in to the account server and keeps
// the device's login credentials. It sends every login-family request
// (visitor registration and login, account login and registration, social
// login and binding, logout and two test requests), builds the device
// description that goes with every login, and checks account names and
// passwords before they leave the device.
//
// It also receives what the server says about the login and the player
// document: a successful LOGIN reply stores the credentials, loads the
// player-data store, records the server's newest app version and raises
// onLogin; a failed one shows its alert and, for bans and outdated apps,
// quits when the alert is closed. Pushes 50, 51 and 53 change the store; 52
// is received and ignored.
//
// No credential (the ppw, account passwords, social ids) reaches a log line
// or an alert.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "wire/connection/BaseLoginModule.h"
#include "wire/dispatch/Task.h"
#include "account/modules/SocialType.h"
#include "engine/core/Event.h"

namespace game {

class MsgNeedShowWaitingViewHelper;

class NetPlayerLoginModule : public BaseLoginModule {
public:
    // The module of the live client network object, or null.
    static NetPlayerLoginModule* Instance(engine::World& world);

    void Init() override;

    // events and values
    // When it has subscribers, a version-too-low login failure raises it
    // instead of showing the built-in alert.
    static engine::Event<>& onVersionTooLowAlert(engine::World& world);
    // The server's newest app version (a*10000 + b*100 + c) from the last
    // successful login reply that carried one; 0 until then.
    static int32_t& TargetNewVersion(engine::World& world);

    // requests
    // A login (message 1) with the stored player id and server-issued
    // password; a registration instead when either is missing.
    void RequestLogin() override;
    // A visitor registration (message 3) with the device description alone.
    void Register();
    // Account login (11) and registration (12), after the name and password
    // pass the local checks; a failed check shows its alert and sends nothing.
    void AccountLogin(const std::string& accountName, const std::string& accountPassWord);
    void AccountRegister(const std::string& accountName, const std::string& accountPassWord);
    // A login (21) or a binding (22) with an account the social platform or
    // store channel reported, and what the platform gave to prove it (its
    // token or signed payload; empty after a store check the server passed).
    void SocialLogin(SocialType socialType, const std::string& socialUserID, const std::string& proof = {});
    void BindSocial(SocialType socialType, const std::string& socialUserID, const std::string& proof = {});
    // A WeChat login (23), or a binding (22), with the platform's
    // authorisation code, which the server exchanges: the app secret stays
    // on the server.
    void WXCodeLogin(const std::string& code, bool bind = false);
    // Logout (2); the stored credentials stay.
    void LogOut();
    // Test-panel requests: a rename that waits for its reply (90), and 99.
    FireAndForget ChangeNickName(std::string nickName);
    void Test();
    // The daily reset (40), a bare id.
    void RequestDailyRefresh();

    // The device description every login and registration of the world
    // carries, its members in the order the server reads them.
    static JsonValue GetRegistLoginBasicInfo(engine::World& world);
    // True when the text holds nothing outside a-z, A-Z, 0-9 and "_".
    static bool CheckAccountNameOrPWLegal(std::string_view text);
    // The first `count` UTF-16 units of a longer text; a code point is never
    // split, so a pair that would straddle the end is left out whole.
    static std::string ClampString(std::string_view source, int count);
    // The installation's 8-character tag, made and stored on first use.
    static std::string GetLocalRandom();

    // the device's store, the only way the login flows touch it; a derived
    // module may put another store behind them
    virtual bool DBHasKey(std::string_view key);
    virtual int DBGetInt(std::string_view key);
    virtual std::string DBGetString(std::string_view key);
    virtual void DBSetInt(std::string_view key, int value);
    virtual void DBSetString(std::string_view key, std::string_view value);

    // A registration is answered by a login reply (message 1), so the
    // waiting view is told to wait for that id rather than for the one sent:
    // through the watcher on the same entity, else through this hook. With
    // neither, nothing is shown.
    static std::function<void(uint16_t)>& openWaitViewForMsg(engine::World& world);
    engine::Handle<MsgNeedShowWaitingViewHelper> waitMsgViewHelper;
    // The players' contact group named in the ban alert (a decimal text).
    std::string contactGroupNumber = "820147293";

    // replies and pushes
    // message 1: with "state" "success", the reply's "content" becomes the
    // player document before anything else of the login runs, then onLogin
    // is raised with the whole reply
    void OnLoginReply(const JsonValue& reply);
    void OnLogoutNewDevice(const JsonValue& doc);       // 4
    void OnReceiveAccountLogin(const JsonValue& doc);   // 11
    void OnReceiveAccountRegist(const JsonValue& doc);  // 12
    void OnReceiveSocialBind(const JsonValue& doc);     // 22
    void OnCommonAlertInfo(const std::string& text);    // 61
    // messages 50 to 53
    void OnChangeProperty(const JsonValue& delta);
    void OnChangePropertyAddSubData(const JsonValue& adata);
    void OnChangePropertyChangeSubData(const JsonValue& data);
    void OnChangePropertyRemoveSubData(const JsonValue& rdata);

private:
    void OpenWaitViewFor(uint16_t msg);
    void OnLoginFailed(const JsonValue& reply);
    // The checks shared by account login and registration, in their order.
    bool CheckAccountInput(const std::string& accountName, const std::string& accountPassWord);
    void AddStoredCredentials(JsonValue& doc);
};

}  // namespace game
