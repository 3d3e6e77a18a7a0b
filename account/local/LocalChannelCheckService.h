#pragma once
// The local account server's store-login checks: 233 (8070), Oppo (8031),
// Vivo (8040) and XiaoMi (8050). Each takes what the store SDK gave the
// client, verifies it and answers with the store account id. A passed check
// is bound to the link it came on: the social login that follows on that
// link must name the same store and id, and takes the check with it, so a
// client cannot log in as a store account it never verified. What a link
// holds is freed when it closes.
//
// Local play has no store to ask: by default the login service's platform
// verifier stands in for the store's own check, so only a token the store
// stand-in signed for that id passes; tests may set their own. No uid, sid,
// token or login result reaches a log line.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "wire/dispatch/BaseMsgHandler.h"
#include "engine/core/Event.h"

namespace game {

class LocalAccountServer;

class LocalChannelCheckService : public BaseMsgHandler {
public:
    // The store kinds a check covers, as "social_type" numbers.
    static constexpr int32_t kGarden233 = 30;
    static constexpr int32_t kOppo = 21;
    static constexpr int32_t kVivo = 22;
    static constexpr int32_t kXiaoMi = 23;
    // Outside input limits.
    static constexpr size_t kMaxIdLength = 128;
    static constexpr size_t kMaxTokenLength = 1024;
    static constexpr size_t kMaxLoginResultLength = 4096;
    // At most this many links hold a passed check; the oldest goes first.
    static constexpr size_t kMaxPendingChecks = 4096;

    // Verifies (store kind, account id, token); true when the store would
    // accept it. The default asks the login service's platform verifiers.
    std::function<bool(int32_t socialType, const std::string& id, const std::string& token)> verifier;

    void InitComponent() override;
    void Init() override;
    void OnDestroy() override;

    // True when the link's last passed check is for this store and id, and
    // then forgets it. Social logins of a store that needs a check call it.
    bool TakeCheck(const std::string& address, int32_t socialType, const std::string& id);
    static bool NeedsCheck(int32_t socialType);
    size_t PendingChecks() const { return pending_.size(); }

private:
    struct Passed {
        int32_t socialType = 0;
        std::string id;
        uint64_t order = 0;
    };

    void OnGarden233(BaseConn& conn, const std::string& uid, const std::string& sid);
    void OnOppo(BaseConn& conn, const std::string& result);
    void OnVivo(BaseConn& conn, const std::string& result);
    void OnXiaoMi(BaseConn& conn, const std::string& uid, const std::string& sid);
    // The account id of a passed check, or none.
    std::optional<std::string> Check(int32_t socialType, const std::string& id, const std::string& token) const;
    // Oppo's and Vivo's results are JSON objects with the id and the token
    // under these keys.
    std::optional<std::string> CheckLoginResult(int32_t socialType, const std::string& result, const char* idKey,
                                                const char* tokenKey) const;
    void Remember(const std::string& address, int32_t socialType, const std::string& id);
    // The 233, Oppo and Vivo reply: the error code and the account id.
    void ReplyCheck(BaseConn& conn, uint16_t msg, int32_t socialType, const std::optional<std::string>& id);

    engine::Handle<LocalAccountServer> server_;
    engine::Subscription disconnectSub_;
    std::map<std::string, Passed> pending_;
    uint64_t nextOrder_ = 0;
};

}  // namespace game
