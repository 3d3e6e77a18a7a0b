#pragma once
// The store logins the account server verifies before the client logs in:
// one small feature module per store sends the SDK's login result to the
// server, which checks it with the store and answers with the store account
// id. Only a verified id logs in (the social login that follows is bound by
// the server to the check that passed on the same link).
//
// No uid, sid or login result reaches a log line or an alert.
#include <cstdint>
#include <string>

#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

// 233: message 8070 with uid and sid; 0 logs in as Garden233 with the uid.
class NetGarden233Module : public ClientMsgHandler {
public:
    static NetGarden233Module* Singleton(engine::World& world);
    void Init() override;
    void RequestVerifyID(const std::string& uid, const std::string& sid);
    void OnVerifyID(int32_t errorCode, const std::string& uid);
};

// Oppo: message 8031 with the SDK's login result; 0 logs in with the SSOID.
class NetOppoModule : public ClientMsgHandler {
public:
    static NetOppoModule* Singleton(engine::World& world);
    void Init() override;
    void RequestVerifySSOID(const std::string& loginResult);
    void OnVerifySSOID(int32_t errorCode, const std::string& ssoid);
};

// Vivo: message 8040 with the SDK's login result; 0 logs in with the id.
class NetVivoModule : public ClientMsgHandler {
public:
    static NetVivoModule* Singleton(engine::World& world);
    void Init() override;
    void RequestVIVOVerifyID(const std::string& loginJson);
    void OnVerifyID(int32_t errorCode, const std::string& id);
};

// XiaoMi: message 8050 with uid and sid; the reply (200 verified, with the
// server's text) goes to the XiaoMi channel controller, which holds the uid.
class NetXiaoMiModule : public ClientMsgHandler {
public:
    static NetXiaoMiModule* instance(engine::World& world);
    void Init() override;
    void RequestLoginWithUidAndSid(const std::string& uid, const std::string& sid);
    void OnLoginCheck(int32_t result, const std::string& text);
};

}  // namespace game
