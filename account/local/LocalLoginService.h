#pragma once
// The local account server's login family: visitor registration (3) and
// login (1), account login (11) and registration (12), social login (21),
// and the daily reset (40). Every successful login is answered with a LOGIN
// reply carrying the player document; failures carry the client's error
// codes. Players live in a LocalPlayerStore in the server's data folder.
//
// The stored server-issued password is checked on every login and a wrong
// one refused; no credential reaches a log line.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "wire/dispatch/BaseMsgHandler.h"
#include "account/local/LocalPlayerStore.h"
#include "engine/core/Event.h"

namespace game {

class LocalAccountServer;

class LocalLoginService : public BaseMsgHandler {
public:
    // The newest app version the server announces (a*10000 + b*100 + c).
    int targetNewVersion = 10000;

    void InitComponent() override;
    void Init() override;

    LocalPlayerStore* Store() const { return store_.get(); }
    // What each connection logged in as, for requests that name no player;
    // at most a few thousand, the oldest forgotten first.
    std::optional<int32_t> LinkedPlayer(const std::string& address) const;

private:
    void OnRegister(BaseConn& conn, const JsonValue& info);
    void OnLogin(BaseConn& conn, const JsonValue& rq);
    void OnAccountLogin(BaseConn& conn, const JsonValue& rq);
    void OnAccountRegist(BaseConn& conn, const JsonValue& rq);
    void OnSocialLogin(BaseConn& conn, const JsonValue& rq);
    void OnDailyRefresh(BaseConn& conn);

    void ReplyLoginSuccess(BaseConn& conn, LocalPlayerStore::Player& player, const std::string& ppw);
    void ReplyLoginFailure(BaseConn& conn, int errorCode);
    void Reply(BaseConn& conn, uint16_t msg, const JsonValue& doc);

    void RememberLink(const std::string& address, int32_t id);

    engine::Handle<LocalAccountServer> server_;
    engine::Subscription disconnectSub_;
    std::vector<std::pair<std::string, int32_t>> links_;
    std::unique_ptr<LocalPlayerStore> store_;
};

}  // namespace game
