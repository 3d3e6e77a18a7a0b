/*
 * Answers the players' social messages on the local account server: presence, friends, barrages,
 * rank lists, notices and reports. A login message marks its address in loggingIn_; once the login
 * handler has run, IdentifyAddress ties that address to a player in online_, and the handlers that
 * need a sender ask Identify before anything else. Lasting changes follow one path: copy the
 * player out of the store, alter the copy, save it, then push the news to the connections
 * concerned. Waiting friend requests, held barrages and rank rows stay in memory and are not
 * written to the store here.
 */
#include "account/local/LocalSocialService.h"

#include "account/local/Utf8Text.h"
#include <algorithm>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalServerDespatcher.h"
#include "account/modules/NetFriendsModule.h"
#include "account/modules/NetReportHangUpModule.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/server/TcpServer.h"
#include "data/store/Config_Common.h"
#include "data/tables/ClientState.h"
#include "data/tables/ErrorCode.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

// The messages after which a connection may have gained a player. An id left out here would never
// put its address into loggingIn_, and the connection would stay unidentified even after a good
// login.
bool IsLoginMsg(uint16_t id) {
    return id == Msg::LOGIN || id == Msg::REGISTER || id == Msg::ACCOUNT_LOGIN || id == Msg::ACCOUNT_REGIST ||
           id == Msg::SOCIAL_LOGIN;
}

std::string NicknameOf(const LocalPlayerStore::Player& p) { return p.record.value("nickname", std::string()); }

// Reads a number leniently: a missing field, a non-integer or a value outside 32 bits counts as 0.
// A stored 3000000000, for instance, reads as 0 rather than wrapping to a negative number. Callers
// rely on this to treat an absent counter as not started.
int32_t IntField(const JsonValue& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) return 0;
    const int64_t v = it->get<int64_t>();
    return std::in_range<int32_t>(v) ? static_cast<int32_t>(v) : 0;
}

// Counts the entries of one group; a group that is missing or not an object counts as empty. The
// friend limit and the tank and shell ranks both rest on it.
size_t GroupSize(const LocalPlayerStore::Player& p, const char* group) {
    const auto it = p.groups.find(group);
    return it != p.groups.end() && it->is_object() ? it->size() : 0;
}

// Control characters and the rich-text brackets the lobby's text would
// interpret.
bool HasUnsafeSocialCharacter(std::string_view text) {
    // The byte is compared unsigned because char may be signed: 0xE4, the first byte of many
    // Chinese characters, would then be -28, fall below 0x20 and get every such text refused.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || c == '<' || c == '>';
    });
}

// RankList returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<DBDataRank> kNoRows;
}  // namespace

void LocalSocialService::InitComponent() {
    BaseMsgHandler::InitComponent();
    // The sibling components are looked up once and kept as handles; each use still tests or
    // relies on an earlier test of them, since a sibling may not be there.
    server_ = entity().GetComponent<LocalAccountServer>();
    login_ = entity().GetComponent<LocalLoginService>();
    tcp_ = entity().GetComponent<TcpServer>();
    if (!login_)
        DLoger::LError(entity().name() + ": LocalSocialService found no LocalLoginService; no player is known");
    if (auto* d = entity().GetComponent<LocalServerDespatcher>()) {
        // The login reply links the connection to its player only once the
        // login handler has run, so the check waits for the next frame.
        subs_.push_back(d->onReceiveMsg.Subscribe([this](BaseConn& conn, uint16_t id, const std::string&) {
            if (!IsLoginMsg(id)) return;
            // Only the attempt is noted here, as the message is announced before it is handled.
            // Whether the login succeeded shows later, when LinkedPlayer has an id for the
            // address.
            loggingIn_.insert(conn.Address());
            // The address is captured by value and the connection is not, because the connection
            // may be gone by the time this runs.
            Invoke([this, address = conn.Address()] { IdentifyAddress(address); }, 0);
        }));
    }
    if (TcpServer* tcp = tcp_.get())
        subs_.push_back(tcp->onConnDisconnect.Subscribe([this](const std::string& address) { WentAway(address); }));
}

void LocalSocialService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler<int32_t>(Msg::FRIENDS_REQUEST_ADD, [this](BaseConn& c, int32_t t) { OnRequestAdd(c, t); });
    RegisterHandler<int32_t, bool>(Msg::FRIENDS_CONFIRM_ADD,
                                   [this](BaseConn& c, int32_t r, bool ok) { OnConfirmAdd(c, r, ok); });
    RegisterHandler<int32_t>(Msg::FRIENDS_REMOVE, [this](BaseConn& c, int32_t f) { OnRemove(c, f); });
    RegisterHandler(Msg::BARRAGES_REQUEST, [this](BaseConn& c, const JsonValue& doc) { OnBarrage(c, doc); });
    RegisterHandler(Msg::BARRAGES_GET, [this](BaseConn& c) { OnGetBarrages(c); });
    RegisterHandler(Msg::RANKING_UPDATE, [this](BaseConn& c, const JsonValue& doc) { OnRankUpdate(c, doc); });
    RegisterHandler<std::string>(Msg::NOTICE, [this](BaseConn& c, const std::string& md5) { OnNotice(c, md5); });
    RegisterHandler<int32_t>(Msg::AGREEMENT_VERSION_CODE, [this](BaseConn& c, int32_t v) { OnAgreementVersion(c, v); });
    RegisterHandler<int32_t, int32_t>(Msg::REPORT_USER_HANGE_UP,
                                      [this](BaseConn& c, int32_t target, int32_t type) { OnReport(c, target, type); });
    // Builds the handler for either direction, so both messages share one body. A report that
    // repeats the known state returns early and sends the friends nothing.
    auto setBackground = [this](bool background) {
        return [this, background](BaseConn& conn) {
            if (!Identify(conn)) return;
            Online& o = online_.at(conn.Address());
            if (o.background == background) return;
            o.background = background;
            PushState(o.id);
        };
    };
    RegisterHandler(Msg::CLIENTSTATE_BG, setBackground(true));
    RegisterHandler(Msg::CLIENTSTATE_FG, setBackground(false));
}

// Writes the reason to the log and sends the client nothing. A handler whose client waits for an
// answer has to send it separately, as OnReport does in its own helper.
void LocalSocialService::Refuse(BaseConn& conn, uint16_t msg, std::string_view why) const {
    if (const auto& log = DLogModule())
        log->L("Refused msg " + std::to_string(msg) + " from " + conn.Address() + ": " + std::string(why));
}

// presence

std::optional<int32_t> LocalSocialService::Identify(BaseConn& conn) { return IdentifyAddress(conn.Address()); }

// Returns the player behind an address and brings online_ into line with the login on the way. The
// first successful call for a login triggers CameOnline; later calls find the entry and just
// return the id. After a non-empty result, online_ holds an entry for the address and login_ is
// set, which is why handlers use online_.at and login_ without testing again.
std::optional<int32_t> LocalSocialService::IdentifyAddress(const std::string& address) {
    // A connection that never logged in is nobody, even when an earlier
    // connection from the same address did.
    LocalLoginService* login = login_.get();
    if (!login || !loggingIn_.contains(address)) return std::nullopt;
    const auto id = login->LinkedPlayer(address);
    if (!id) return std::nullopt;
    const auto it = online_.find(address);
    if (it == online_.end() || it->second.id != *id) {
        // The same connection has logged in as another player, so the former one leaves first and
        // its friends hear of it.
        if (it != online_.end()) WentAway(address);
        // WentAway has just removed the address from loggingIn_; without putting it back, the next
        // Identify would treat this connection as never logged in.
        loggingIn_.insert(address);
        CameOnline(address, *id);
    }
    return id;
}

// Greets a player on one address. The entry goes into online_ first, since PushState reads the
// presence from there and would otherwise report the player as off line. The friend list goes to
// this address alone, while the state goes to the friends.
void LocalSocialService::CameOnline(const std::string& address, int32_t id) {
    online_[address] = Online{id};
    LocalLoginService* login = login_.get();
    const auto player = login ? login->Store()->Find(id) : std::nullopt;
    if (!player) return;
    UpdateRanks(*player);
    PushFriendList(address, *player);
    PushState(id);
    if (administrators.contains(id))
        PushTo(id, Msg::REPORT_SET_ADMINISTRATOR_ACCOUNT, BaseConn::BuildArgText(id, true));
}

// Forgets an address, and the player with it once no other address remains. It runs both for a
// closed connection and for a connection that changes player, and does nothing more for an address
// that was never identified.
void LocalSocialService::WentAway(const std::string& address) {
    loggingIn_.erase(address);
    const auto it = online_.find(address);
    if (it == online_.end()) return;
    // The id is copied before the entry is erased, because the rest of the method still needs it.
    const int32_t id = it->second.id;
    online_.erase(it);
    if (!AddressesOf(id).empty()) return;  // still on line elsewhere
    // Requests wait only while both players are on line.
    pending_.erase(id);
    // The player may also be waiting in other players' lists as a requester. Lists emptied by this
    // are dropped, so pending_ holds no empty ones; erase hands back the next iterator, which
    // keeps the loop valid.
    for (auto p = pending_.begin(); p != pending_.end();) {
        std::erase(p->second, id);
        p = p->second.empty() ? pending_.erase(p) : std::next(p);
    }
    // Comes after the erase, so that StateOf finds no entry and the friends are told OffLine.
    PushState(id);
}

// Sums up all connections of a player: one in the foreground is enough for OnLine, BackGround
// needs at least one connection with none in front, and OffLine means none at all. With a phone in
// the background and a tablet in front, the result is OnLine.
int32_t LocalSocialService::StateOf(int32_t id) const {
    bool any = false;
    for (const auto& [address, o] : online_) {
        if (o.id != id) continue;
        if (!o.background) return static_cast<int32_t>(ClientState::OnLine);
        any = true;
    }
    return static_cast<int32_t>(any ? ClientState::BackGround : ClientState::OffLine);
}

// Returns copies of the addresses, so a caller can send to them without holding an iterator into
// online_.
std::vector<std::string> LocalSocialService::AddressesOf(int32_t id) const {
    std::vector<std::string> out;
    for (const auto& [address, o] : online_)
        if (o.id == id) out.push_back(address);
    return out;
}

// Sends ready argument text to each connection of a player. A player who is off line has no
// addresses, so the call simply does nothing and callers need not check first. An address whose
// connection is already gone is skipped.
void LocalSocialService::PushTo(int32_t id, uint16_t msg, const std::string& json) {
    LocalAccountServer* server = server_.get();
    TcpServer* tcp = tcp_.get();
    if (!server || !tcp) return;
    for (const std::string& address : AddressesOf(id))
        if (TCPConn* conn = tcp->FindConn(address)) server->Reply(*conn, msg, json);
}

// Tells every friend on line what the player's presence is now.
void LocalSocialService::PushState(int32_t id) {
    LocalLoginService* login = login_.get();
    const auto player = login ? login->Store()->Find(id) : std::nullopt;
    if (!player) return;
    const auto friends = player->groups.find("friend");
    if (friends == player->groups.end() || !friends->is_object()) return;
    // Built once, as every friend gets the same text.
    const std::string json = BaseConn::BuildArgText(id, StateOf(id));
    for (const auto& [idText, unused] : friends->items()) {
        // Friend keys are ids in decimal text; a key that is no number gives 0 and is skipped.
        const int32_t fid = std::atoi(idText.c_str());
        if (fid > 0) PushTo(fid, Msg::FRIENDS_SYNC_STATE, json);
    }
}

// friends

JsonValue LocalSocialService::FriendEntry(int32_t id, const std::string& nickname) const {
    return JsonValue(FriendEachDataClass{id, nickname, StateOf(id)});
}

// Looks at one side only: whether other is listed with player. OnConfirmAdd writes both sides, and
// OnRemove checks the second side again before touching it.
bool LocalSocialService::AreFriends(const LocalPlayerStore::Player& player, int32_t other) {
    const auto friends = player.groups.find("friend");
    return friends != player.groups.end() && friends->is_object() && friends->contains(std::to_string(other));
}

size_t LocalSocialService::FriendCount(const LocalPlayerStore::Player& player) { return GroupSize(player, "friend"); }

// Sends the whole list to one address, with names as stored in the friend entries and presence
// worked out now. Entries that are not objects are left out, and a player without friends gets an
// empty array.
void LocalSocialService::PushFriendList(const std::string& address, const LocalPlayerStore::Player& player) {
    JsonValue list = JsonValue::array();
    if (const auto friends = player.groups.find("friend"); friends != player.groups.end() && friends->is_object())
        for (const auto& [idText, entry] : friends->items())
            if (entry.is_object())
                list.push_back(
                    FriendEntry(IntField(entry, "friend_id"), entry.value("friend_nickname", std::string())));
    LocalAccountServer* server = server_.get();
    TcpServer* tcp = tcp_.get();
    if (TCPConn* conn = tcp ? tcp->FindConn(address) : nullptr; conn && server)
        server->ReplyArgs(*conn, Msg::FRIENDS_SYNC, list);
}

// Passes a friend request on to a target who is on line and remembers it, since OnConfirmAdd
// accepts only a requester found in pending_. Nothing is stored with either player yet.
void LocalSocialService::OnRequestAdd(BaseConn& conn, int32_t target) {
    const auto me = Identify(conn);
    if (!me) return Refuse(conn, Msg::FRIENDS_REQUEST_ADD, "not logged in");
    // No test of login_ is needed here: Identify gives an id only when login_ is set.
    LocalPlayerStore* store = login_->Store();
    const auto requester = store->Find(*me);
    const auto other = store->Find(target);
    if (!requester || !other || target == *me) return Refuse(conn, Msg::FRIENDS_REQUEST_ADD, "no such player");
    if (AreFriends(*requester, target)) return Refuse(conn, Msg::FRIENDS_REQUEST_ADD, "already friends");
    if (FriendCount(*requester) >= Config_Common::MAX_FRIENDS_COUNT ||
        FriendCount(*other) >= Config_Common::MAX_FRIENDS_COUNT)
        return Refuse(conn, Msg::FRIENDS_REQUEST_ADD, "friend list full");
    // Tested before pending_[target] below creates an entry, so players who are off line get no
    // waiting list.
    if (AddressesOf(target).empty()) return Refuse(conn, Msg::FRIENDS_REQUEST_ADD, "target is off line");
    // Keyed by the player who is asked; the list holds those who asked, oldest first.
    auto& waiting = pending_[target];
    if (std::find(waiting.begin(), waiting.end(), *me) != waiting.end())
        return Refuse(conn, Msg::FRIENDS_REQUEST_ADD, "request already waiting");
    // A full list makes room by dropping its oldest request; confirming that one afterwards is
    // refused as no such request.
    if (waiting.size() >= PENDING_REQUESTS_PER_PLAYER) waiting.pop_front();
    waiting.push_back(*me);
    PushTo(target, Msg::FRIENDS_REQUEST_ADD, BaseConn::BuildArgText(*me, NicknameOf(*requester)));
}

// Settles a request that the sender was asked. The request must have come through OnRequestAdd, so
// a client cannot make itself someone's friend by confirming a request that was never made.
void LocalSocialService::OnConfirmAdd(BaseConn& conn, int32_t requester, bool accepted) {
    const auto me = Identify(conn);
    if (!me) return Refuse(conn, Msg::FRIENDS_CONFIRM_ADD, "not logged in");
    const auto waiting = pending_.find(*me);
    if (waiting == pending_.end() ||
        std::find(waiting->second.begin(), waiting->second.end(), requester) == waiting->second.end())
        return Refuse(conn, Msg::FRIENDS_CONFIRM_ADD, "no such request");
    // The request is used up before its outcome is known. After a refusal, a full list or a failed
    // write, the requester has to ask again.
    std::erase(waiting->second, requester);
    if (waiting->second.empty()) pending_.erase(waiting);
    if (!accepted) return;
    LocalPlayerStore* store = login_->Store();
    auto a = store->Find(*me);
    auto b = store->Find(requester);
    if (!a || !b || AreFriends(*a, requester)) return Refuse(conn, Msg::FRIENDS_CONFIRM_ADD, "no such player");
    // Checked again because either list may have filled up since the request was made.
    if (FriendCount(*a) >= Config_Common::MAX_FRIENDS_COUNT || FriendCount(*b) >= Config_Common::MAX_FRIENDS_COUNT)
        return Refuse(conn, Msg::FRIENDS_CONFIRM_ADD, "friend list full");
    // Adds f to p's friends under f's id as text, the key AreFriends looks for. The nickname is
    // stored alongside, and PushFriendList later reads it from there.
    const auto link = [](LocalPlayerStore::Player& p, const LocalPlayerStore::Player& f) {
        p.groups["friend"][std::to_string(f.id())] =
            JsonValue{{"friend_id", f.id()}, {"friend_nickname", NicknameOf(f)}};
    };
    // These are copies from Find, so nothing in the store changes until Save.
    link(*a, *b);
    link(*b, *a);
    // Both sides in one transaction: on disk neither holds a one-way friend.
    const auto request = store->Request();
    if (!store->Save(*a)) return Refuse(conn, Msg::FRIENDS_CONFIRM_ADD, "could not store");
    if (!store->Save(*b)) {
        // Undone in memory too, so that neither side holds a one-way friend.
        a->groups["friend"].erase(std::to_string(requester));
        store->Save(*a);
        return Refuse(conn, Msg::FRIENDS_CONFIRM_ADD, "could not store");
    }
    // The pushes below wait for the commit, so no client is shown a friendship that was not
    // stored.
    if (!request->Commit()) return Refuse(conn, Msg::FRIENDS_CONFIRM_ADD, "could not store");
    PushTo(*me, Msg::FRIENDS_SYNC_ADD, BaseConn::BuildArgText(FriendEntry(requester, NicknameOf(*b))));
    PushTo(requester, Msg::FRIENDS_SYNC_ADD, BaseConn::BuildArgText(FriendEntry(*me, NicknameOf(*a))));
}

// Ends a friendship from either side without asking the other player. Only a friend in the
// sender's own list can be removed.
void LocalSocialService::OnRemove(BaseConn& conn, int32_t fid) {
    const auto me = Identify(conn);
    if (!me) return Refuse(conn, Msg::FRIENDS_REMOVE, "not logged in");
    LocalPlayerStore* store = login_->Store();
    auto a = store->Find(*me);
    if (!a || !AreFriends(*a, fid)) return Refuse(conn, Msg::FRIENDS_REMOVE, "not a friend");
    a->groups["friend"].erase(std::to_string(fid));
    const auto request = store->Request();
    if (!store->Save(*a)) return Refuse(conn, Msg::FRIENDS_REMOVE, "could not store");
    // The other player may be gone or may not list the sender; then only the sender's side needs
    // changing.
    if (auto b = store->Find(fid); b && AreFriends(*b, *me)) {
        b->groups["friend"].erase(std::to_string(*me));
        store->Save(*b);
    }
    if (!request->Commit()) return Refuse(conn, Msg::FRIENDS_REMOVE, "could not store");
    // The empty reply answers the connection that asked; the two pushes then update every
    // connection of both players, including this one.
    if (LocalAccountServer* server = server_.get()) server->Reply(conn, Msg::FRIENDS_REMOVE, "");
    PushTo(*me, Msg::FRIENDS_SYNC_REMOVE, BaseConn::BuildArgText(fid));
    PushTo(fid, Msg::FRIENDS_SYNC_REMOVE, BaseConn::BuildArgText(*me));
}

size_t LocalSocialService::PendingRequestCount() const {
    size_t n = 0;
    for (const auto& [target, from] : pending_) n += from.size();
    return n;
}

// barrage

BarrageErrorCode LocalSocialService::CheckBarrage(const BarrageInfo& info, const JsonValue& record) const {
    // The length is counted in code points and not in bytes, so a three-byte character uses up one
    // place. Text without a valid count is refused along with empty text.
    const auto length = Utf8CodePoints(info.content);
    if (!length || *length == 0 || HasUnsafeSocialCharacter(info.content)) return BarrageErrorCode::ContainUnsafeString;
    if (*length > static_cast<size_t>(Config_Common::MaxBarrageLength)) return BarrageErrorCode::TooLong;
    // Empty words are passed over because find locates an empty string at position 0 of any text,
    // which would refuse every comment.
    for (const std::string& word : illegalWords)
        if (!word.empty() && info.content.find(word) != std::string::npos) return BarrageErrorCode::ContainIllegalWords;
    const auto type = static_cast<BarrageType>(info.barrageType);
    if (type != BarrageType::Normal && type != BarrageType::FullScreen) return BarrageErrorCode::ContainUnsafeString;
    // A record without the card field reads as 0 and so has no card.
    if (type == BarrageType::FullScreen && IntField(record, "bullet_fs_text_count") <= 0)
        return BarrageErrorCode::NoFullScreenCard;
    return BarrageErrorCode::Success;
}

// Takes a comment through the checks, spends a card for a full-screen one, keeps it for
// OnGetBarrages and sends it to the other players. The sender gets a code back on every path after
// it is identified.
void LocalSocialService::OnBarrage(BaseConn& conn, const JsonValue& doc) {
    LocalAccountServer* server = server_.get();
    const auto me = Identify(conn);
    if (!me || !server) return Refuse(conn, Msg::BARRAGES_REQUEST, "not logged in");
    auto info = BarrageInfo::FromJson(doc);
    auto player = login_->Store()->Find(*me);
    if (!info || !player) {
        server->ReplyArgs(conn, Msg::BARRAGES_REQUEST, BarrageErrorCode::ContainUnsafeString,
                          std::string("bad comment"));
        return;
    }
    Online& online = online_.at(conn.Address());
    BarrageErrorCode code = CheckBarrage(*info, player->record);
    // Only comments that passed are measured against the limit, so a faulty one gets its own error
    // code even when the limit is reached.
    if (code == BarrageErrorCode::Success && online.barragesSent >= BARRAGES_PER_CONNECTION)
        code = BarrageErrorCode::BarrageTextReachLimit;
    // The card is spent after all checks and saved before the comment goes out: with 3 cards, 2
    // are stored and sent to the client. If the save fails, nothing is broadcast.
    if (code == BarrageErrorCode::Success && info->barrageType == static_cast<int32_t>(BarrageType::FullScreen)) {
        const int32_t cards = IntField(player->record, "bullet_fs_text_count") - 1;
        player->record["bullet_fs_text_count"] = cards;
        if (!login_->Store()->Save(*player)) {
            server->ReplyArgs(conn, Msg::BARRAGES_REQUEST, BarrageErrorCode::BarrageTextReachLimit, std::string());
            return;
        }
        server->ReplyArgs(conn, Msg::CHANGE_PROPERTY, JsonValue{{"bullet_fs_text_count", cards}});
    }
    if (code != BarrageErrorCode::Success) {
        server->ReplyArgs(conn, Msg::BARRAGES_REQUEST, code, std::string());
        return;
    }
    // Refused comments do not count towards the limit. The count sits in the connection's online_
    // entry and goes with it.
    ++online.barragesSent;
    info->id = *me;  // the author is who sent it, whatever the comment says
    barrages_.push_back(*info);
    while (barrages_.size() > HELD_BARRAGES) barrages_.pop_front();
    server->ReplyArgs(conn, Msg::BARRAGES_REQUEST, BarrageErrorCode::Success, std::string());
    const std::string broadcast = BaseConn::BuildArgText(info->ToJson());
    // PushTo already covers all connections of a player, so each id is served once; otherwise a
    // player with two connections would get the comment twice on both. Starting with the sender
    // keeps the broadcast from going back to them.
    std::set<int32_t> reached{*me};
    for (const auto& [address, o] : online_)
        if (reached.insert(o.id).second) PushTo(o.id, Msg::BARRAGES_BROADCAST, broadcast);
}

void LocalSocialService::OnGetBarrages(BaseConn& conn) {
    LocalAccountServer* server = server_.get();
    if (!Identify(conn) || !server) return Refuse(conn, Msg::BARRAGES_GET, "not logged in");
    // Held comments go out in the order they arrived, at most HELD_BARRAGES of them.
    JsonValue list = JsonValue::array();
    for (const BarrageInfo& b : barrages_) list.push_back(b.ToJson());
    server->ReplyArgs(conn, Msg::BARRAGES_GET, list);
}

// ranks

const std::vector<DBDataRank>& LocalSocialService::RankList(RankType type) const {
    const auto it = ranks_.find(static_cast<int32_t>(type));
    return it == ranks_.end() ? kNoRows : it->second;
}

// Puts the player's current standings into the rank lists, replacing the earlier row in each.
// CameOnline calls it, so a score that changes during play shows up at the next arrival.
void LocalSocialService::UpdateRanks(const LocalPlayerStore::Player& player) {
    const int32_t id = player.id();
    const std::pair<RankType, int32_t> standings[] = {
        {RankType::Honor, IntField(player.record, "honor")},
        {RankType::Tank, static_cast<int32_t>(GroupSize(player, "tank"))},
        {RankType::Shell, static_cast<int32_t>(GroupSize(player, "shell"))},
        {RankType::WeeklyFight, IntField(player.record, "win_times")},
    };
    for (const auto& [type, score] : standings) {
        auto& rows = ranks_[static_cast<int32_t>(type)];
        // The old row goes first, so a player has at most one row per list.
        std::erase_if(rows, [&](const DBDataRank& r) { return r.id == id; });
        DBDataRank row;
        row.id = id;
        row.nickname = NicknameOf(player);
        row.score = score;
        rows.push_back(row);
        // The new row was added last and the sort is stable, so equal scores keep their order and
        // the newcomer stands behind them. With 50 and 30 in the list, a player with 30 comes
        // third.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
        // Cutting after the sort drops the lowest row, which can be the one just added.
        if (rows.size() > RANK_ROWS) rows.resize(RANK_ROWS);
        // Places are counted from 1 and rewritten for the whole list, as one row moving shifts
        // others.
        for (size_t i = 0; i < rows.size(); ++i) rows[i].rankid = static_cast<int32_t>(i + 1);
    }
}

// The client sends a checksum for each rank list it holds, and the reply carries only the lists
// that differ. An empty object in reply means that all of them were current. One bad entry refuses
// the whole request without a reply.
void LocalSocialService::OnRankUpdate(BaseConn& conn, const JsonValue& checksums) {
    LocalAccountServer* server = server_.get();
    if (!Identify(conn) || !server) return Refuse(conn, Msg::RANKING_UPDATE, "not logged in");
    if (!checksums.is_object() || checksums.size() > std::size(EnumTraits<RankType>::members))
        return Refuse(conn, Msg::RANKING_UPDATE, "not a checksum map");
    JsonValue reply = JsonValue::object();
    for (const auto& [key, checksum] : checksums.items()) {
        const auto type = ParseEnum<RankType>(key);
        // The key must be exactly the type's number in decimal, so a padded form such as "01" is
        // refused. This matters because the reply uses the client's key as it came.
        if (!type || key != std::to_string(static_cast<int32_t>(*type)) || !checksum.is_string() ||
            checksum.get_ref<const std::string&>().size() > MAX_CHECKSUM_TEXT)
            return Refuse(conn, Msg::RANKING_UPDATE, "not a checksum map");
        const auto& rows = RankList(*type);
        if (DBDataRank::GetListHash(rows) == checksum.get<std::string>()) continue;
        JsonValue list = JsonValue::array();
        for (const DBDataRank& r : rows) list.push_back(JsonValue(r));
        reply[key] = std::move(list);
    }
    server->ReplyArgs(conn, Msg::RANKING_UPDATE, reply);
}

// notice and agreement

void LocalSocialService::OnNotice(BaseConn& conn, const std::string& checksum) {
    LocalAccountServer* server = server_.get();
    if (!server || checksum.size() > MAX_CHECKSUM_TEXT) return Refuse(conn, Msg::NOTICE, "not a checksum");
    if (notice.empty() || STool::GetMD5(notice) == checksum) return;
    server->ReplyArgs(conn, Msg::NOTICE, notice);
}

// Answers with the server's version whatever number the client sent, and asks for no login;
// comparing the two is left to the client.
void LocalSocialService::OnAgreementVersion(BaseConn& conn, int32_t) {
    if (LocalAccountServer* server = server_.get())
        server->ReplyArgs(conn, Msg::AGREEMENT_VERSION_CODE, agreementVersion);
}

// reports

void LocalSocialService::OnReport(BaseConn& conn, int32_t target, int32_t type) {
    LocalAccountServer* server = server_.get();
    const auto me = Identify(conn);
    if (!me || !server) return Refuse(conn, Msg::REPORT_USER_HANGE_UP, "not logged in");
    // The client waits for a result here, so a refusal is both logged and answered with Failed. It
    // is defined after the server test because it uses server.
    auto fail = [&](std::string_view why) {
        Refuse(conn, Msg::REPORT_USER_HANGE_UP, why);
        server->ReplyArgs(conn, Msg::REPORT_USER_HANGE_UP, ErrorCode::Failed);
    };
    const auto reportType = static_cast<ReportType>(type);
    if (!IsEnumMember<ReportType>(type)) return fail("no such report type");
    LocalPlayerStore* store = login_->Store();
    auto reporter = store->Find(*me);
    auto reported = store->Find(target);
    // Reporting oneself is excluded for the data's sake too: reporter and reported are separate
    // copies, and for one player the second save would overwrite the first.
    if (!reporter || !reported || target == *me) return fail("no such player");
    const bool administrator = administrators.contains(*me);
    if (!administrator) {
        const int32_t times = IntField(reporter->record, "report_times");
        if (times > NetReportHangUpModule::REPORT_LIMIT_TIMES) return fail("report limit reached");
        // Pools are kept per report type, so the same target can be reported once for each type. A
        // missing pool is created here as null and turned into an array on the next line.
        JsonValue& pool = reporter->groups["report_pool"][std::to_string(type)];
        if (!pool.is_array()) pool = JsonValue::array();
        if (std::find(pool.begin(), pool.end(), JsonValue(target)) != pool.end()) return fail("reported before");
        pool.push_back(target);
        while (pool.size() > REPORTED_PER_TYPE) pool.erase(pool.begin());
        // Pool and count are saved together before the target's counter is touched, so a failed
        // write leaves the reported player unmarked.
        reporter->record["report_times"] = times + 1;
        if (!store->Save(*reporter)) return fail("could not store");
        server->ReplyArgs(conn, Msg::CHANGE_PROPERTY, JsonValue{{"report_times", times + 1}});
    }
    // The type was checked against the enum above, so the last branch takes just the remaining
    // valid types.
    const char* counter = reportType == ReportType::HangUp      ? "report_hang_up"
                          : reportType == ReportType::UseScript ? "report_script"
                                                                : "report_negative";
    // A counter that does not exist yet reads as 0, so the first report stores 1.
    reported->record[counter] = IntField(reported->record, counter) + 1;
    store->Save(*reported);
    server->ReplyArgs(conn, Msg::REPORT_USER_HANGE_UP, ErrorCode::Success);
    PushTo(target, Msg::REPORT_BE_REPORT_ALERT, BaseConn::BuildArgText(type));
}

// Registers the component under its name and exposes notice and agreementVersion as named fields;
// without this the registry could not resolve the service by name.
void RegisterLocalSocialServiceTypes() {
    engine::ComponentRegistry::Register<LocalSocialService>("LocalSocialService")
        .Field("notice", &LocalSocialService::notice)
        .Field("agreementVersion", &LocalSocialService::agreementVersion);
}

}  // namespace game
