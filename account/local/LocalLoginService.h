#pragma once
// The local account server's login family: visitor registration (3) and
// login (1), account login (11) and registration (12), social login (21),
// and the daily reset (40). Every successful login is answered with a LOGIN
// reply carrying the player document; failures carry the client's error
// codes. Players live in a LocalPlayerStore in the server's data folder.
//
// The stored server-issued password is checked on every login and a wrong
// one refused; no credential reaches a log line. A social or store login is
// taken only with a proof that its platform's verifier accepts for the id it
// names (or a store check passed on the same link): an id alone proves
// nothing, and a platform without a verifier refuses every login. The
// WeChat login sends its authorisation code, which the server exchanges
// itself, so the app secret never leaves the server side.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "wire/dispatch/BaseMsgHandler.h"
#include "account/local/LocalPlayerStore.h"
#include "account/local/PasswordHashWorker.h"
#include "account/local/PlatformVerifier.h"
#include "engine/core/Event.h"

namespace game {

class LocalAccountServer;

class LocalLoginService : public BaseMsgHandler {
public:
    // The newest app version the server announces (a*10000 + b*100 + c).
    int targetNewVersion = 10000;

    // Development only: takes a social id on the client's word when no proof
    // holds. Off unless accountd is told otherwise, and logged when on.
    bool trustPlatformIds = false;

    // Account-password guessing: a link is closed after this many wrong
    // passwords, and an account waits a growing time (doubling from one
    // second, at most a minute) after each wrong one past the first few.
    static constexpr int kMaxLinkFailures = 5;
    static constexpr int kFreeAccountFailures = 3;
    static constexpr double kMaxAccountDelaySeconds = 60;
    static constexpr size_t kMaxTrackedAccounts = 10000;

    // New players one link, and one address over an hour, may make.
    int maxRegistrationsPerLink = 3;
    int maxRegistrationsPerAddressPerHour = 60;

    void InitComponent() override;
    void Init() override;
    void OnDestroy() override;

    // Puts a verifier behind a platform ("social_type" number); the server
    // keeps it. Without one that platform's logins are refused.
    void SetVerifier(int32_t socialType, std::shared_ptr<const PlatformVerifier> verifier);
    // True when the proof names exactly this account of the platform.
    bool ProofHolds(int32_t socialType, const std::string& account, std::string_view proof) const;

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
    void OnWXCodeLogin(BaseConn& conn, const JsonValue& rq);
    void SocialLoginAs(BaseConn& conn, const JsonValue& rq, int32_t socialType, const std::string& socialId);
    std::optional<std::string> ProvenAccount(int32_t socialType, std::string_view proof) const;
    void OnDailyRefresh(BaseConn& conn);

    void ReplyLoginSuccess(BaseConn& conn, LocalPlayerStore::Player& player, const std::string& ppw);
    void ReplyLoginFailure(BaseConn& conn, int errorCode);
    void Reply(BaseConn& conn, uint16_t msg, const JsonValue& doc);

    void RememberLink(const std::string& address, int32_t id);
    void OnAccountPasswordChecked(const std::string& address, const std::string& name, int32_t id, bool matches);
    void ReplyAccountLoginFailure(BaseConn& conn);
    BaseConn* ConnAt(const std::string& address) const;
    // Counts a new player against the link's and the address's limits; false
    // (and logged) when either is spent.
    bool TakeRegistration(const BaseConn& conn);
    std::optional<LocalPlayerStore::Player> CreatePlayer(const BaseConn& conn, const JsonValue& info, std::string* ppw);

    // Wrong account passwords, per link and per account name, by the
    // server's own steady clock.
    struct AccountFailures {
        int count = 0;
        std::chrono::steady_clock::time_point waitUntil{};
    };

    engine::Handle<LocalAccountServer> server_;
    engine::Subscription disconnectSub_;
    std::vector<std::pair<std::string, int32_t>> links_;
    std::unique_ptr<LocalPlayerStore> store_;
    std::map<int32_t, std::shared_ptr<const PlatformVerifier>> verifiers_;
    std::unique_ptr<PasswordHashWorker> hasher_;
    std::map<std::string, int> linkFailures_;
    std::map<std::string, AccountFailures, std::less<>> accountFailures_;
    std::map<std::string, int> registrationsByLink_;
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> registrationsByHost_;
};

}  // namespace game
