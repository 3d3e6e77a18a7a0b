#pragma once
// The local account server's social and information family: friends (1720,
// 1730, 1740 and the pushes 1721 to 1726), barrage (400, 401, 410), rank
// lists (510), the notice and the agreement version (600, 620), presence
// (1210, 1220) and player reports (3001 and the pushes 3005, 3009).
//
// Friend requests and comments are relayed between connected players; the
// rank lists are kept in memory and updated with a player's standing each
// time the player logs in. Every request is outside input: the sender is the
// player its connection logged in as, never an id it names for itself, and
// every limit the client applies (report pools, the report count, the
// barrage length, the friend limit) is applied here again, because the
// client keeps its side in an editable store.
//
// What is kept per connection (presence, pending friend requests, the
// comment count) is bounded and dropped when the connection ends.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "wire/dispatch/BaseMsgHandler.h"
#include "account/local/LocalPlayerStore.h"
#include "account/modules/NetBarragesModule.h"
#include "account/modules/NetRankModule.h"
#include "engine/core/Event.h"

namespace game {

class LocalAccountServer;
class LocalLoginService;
class TcpServer;

class LocalSocialService : public BaseMsgHandler {
public:
    // limits
    static constexpr size_t HELD_BARRAGES = 50;                // sent to a player who logs in
    static constexpr int BARRAGES_PER_CONNECTION = 30;         // comments one connection may post
    static constexpr size_t PENDING_REQUESTS_PER_PLAYER = 30;  // friend requests waiting for one player
    static constexpr size_t RANK_ROWS = 50;                    // rows kept of each rank list
    static constexpr size_t REPORTED_PER_TYPE = 1000;          // reported ids a player's pool keeps
    static constexpr size_t MAX_CHECKSUM_TEXT = 64;

    // settings
    std::string notice;  // empty: no notice to hand out
    int32_t agreementVersion = 1;
    std::set<int32_t> administrators;  // whose reports pass every limit
    std::vector<std::string> illegalWords;

    void InitComponent() override;
    void Init() override;

    // what the server holds, for tests and the status line
    size_t OnlineCount() const { return online_.size(); }
    size_t PendingRequestCount() const;
    const std::vector<DBDataRank>& RankList(RankType type) const;
    const std::deque<BarrageInfo>& HeldBarrages() const { return barrages_; }

    // The presence of a player as its friends see it (a ClientState); the
    // team rooms invite only friends on line.
    int32_t Presence(int32_t id) const { return StateOf(id); }
    static bool IsFriendOf(const LocalPlayerStore::Player& player, int32_t other) { return AreFriends(player, other); }

    // The first failing check of a posted comment, or Success.
    BarrageErrorCode CheckBarrage(const BarrageInfo& info, const JsonValue& record) const;

private:
    struct Online {
        int32_t id = 0;
        bool background = false;
        int barragesSent = 0;
    };

    // presence
    std::optional<int32_t> Identify(BaseConn& conn);
    std::optional<int32_t> IdentifyAddress(const std::string& address);
    void CameOnline(const std::string& address, int32_t id);
    void WentAway(const std::string& address);
    int32_t StateOf(int32_t id) const;
    void PushState(int32_t id);
    std::vector<std::string> AddressesOf(int32_t id) const;
    void PushTo(int32_t id, uint16_t msg, const std::string& json);

    // friends
    void OnRequestAdd(BaseConn& conn, int32_t target);
    void OnConfirmAdd(BaseConn& conn, int32_t requester, bool accepted);
    void OnRemove(BaseConn& conn, int32_t fid);
    void PushFriendList(const std::string& address, const LocalPlayerStore::Player& player);
    JsonValue FriendEntry(int32_t id, const std::string& nickname) const;
    static bool AreFriends(const LocalPlayerStore::Player& player, int32_t other);
    static size_t FriendCount(const LocalPlayerStore::Player& player);

    // barrage
    void OnBarrage(BaseConn& conn, const JsonValue& doc);
    void OnGetBarrages(BaseConn& conn);

    // ranks
    void OnRankUpdate(BaseConn& conn, const JsonValue& checksums);
    void UpdateRanks(const LocalPlayerStore::Player& player);

    // notice and agreement
    void OnNotice(BaseConn& conn, const std::string& checksum);
    void OnAgreementVersion(BaseConn& conn, int32_t accepted);

    // reports
    void OnReport(BaseConn& conn, int32_t target, int32_t type);

    void Refuse(BaseConn& conn, uint16_t msg, std::string_view why) const;

    engine::Handle<LocalAccountServer> server_;
    engine::Handle<LocalLoginService> login_;
    engine::Handle<TcpServer> tcp_;
    std::vector<engine::Subscription> subs_;
    std::set<std::string> loggingIn_;                 // addresses that sent a login this connection
    std::map<std::string, Online> online_;            // by address
    std::map<int32_t, std::deque<int32_t>> pending_;  // target -> requesters, oldest first
    std::deque<BarrageInfo> barrages_;
    std::map<int32_t, std::vector<DBDataRank>> ranks_;
};

}  // namespace game
