/*
 * Each request runs in one pass: Sender turns the link into a player, RoomOf finds the room, the
 * rules are checked, the seat is changed, the sender is answered, and Sync then sends the whole
 * room to its joined members. A seat goes from empty (no positive id) to invited (id set, state
 * Idle, no address) to joined (another state, address stored), and back to empty on a kick,
 * refusal or leave. A player sits in at most one room, since an invitation or a new room is
 * refused to someone already seated. Seat 0 is the host's for the life of the room. TakeRoomMatch
 * moves the joined seats to InGame, and BattleOver brings them back.
 */
#include "account/local/LocalTeamRoomService.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalSocialService.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/weapons/NetTankShellManager.h"
#include "data/tables/ClientState.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/tools/STool.h"
#include "wire/battle/MatchedBattle.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/net/TCPConn.h"
#include "wire/server/TcpServer.h"

namespace game {
namespace {

// A group is a JSON object keyed by the id as decimal text, so id 7 is looked up as "7". Only the
// key counts, not its value, and a group that is absent or not an object holds nothing.
bool Holds(const LocalPlayerStore::Player& p, const char* group, int32_t id) {
    const auto g = p.groups.find(group);
    return g != p.groups.end() && g->is_object() && g->contains(std::to_string(id));
}

// A nickname over the limit, counted in bytes, becomes empty and is not cut short, as is one that
// is missing or not text.
std::string NicknameOf(const LocalPlayerStore::Player& p) {
    const auto it = p.record.find("nickname");
    std::string nick = it != p.record.end() && it->is_string() ? it->get<std::string>() : std::string();
    return nick.size() > MatchedBattle::MAX_TEXT ? std::string() : nick;
}

// Takes only JSON integers: 3.0 and "3" give nothing. The value is read as 64 bits before the
// range check, so 4294967297 is refused and not narrowed to 1.
std::optional<int32_t> RoomIntOf(const JsonValue& doc, const char* key) {
    if (!doc.is_object()) return std::nullopt;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

// The shell a seat keeps: the one named when the player holds it, else the
// first the player holds (a device that has not loaded its shell lists names
// none); nothing when the player holds no shell.
std::optional<int32_t> HeldShell(const LocalPlayerStore::Player& p, int32_t named) {
    if (Holds(p, "shell", named)) return named;
    const auto g = p.groups.find("shell");
    if (g == p.groups.end() || !g->is_object()) return std::nullopt;
    // First means first in the object's own key order, which need not be the lowest id.
    for (const auto& [idText, unused] : g->items()) {
        int32_t id = 0;
        const auto r = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // The whole key must be a number: "12a" parses as 12 but stops before the end, so it is
        // skipped.
        if (r.ec == std::errc() && r.ptr == idText.data() + idText.size() && id > 0) return id;
    }
    return std::nullopt;
}

// An invited guest already has its id in the seat but is still Idle, so the id alone does not make
// a member. InGame counts as joined.
bool Joined(const MatchTeamSeatInfo& seat) { return seat.id > 0 && seat.state != MatchTeamPlayerState::Idle; }

}  // namespace

void LocalTeamRoomService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    login_ = entity().GetComponent<LocalLoginService>();
    social_ = entity().GetComponent<LocalSocialService>();
    // Without the login service Sender finds no player, and without the social service no
    // invitation passes CheckInvite, so the handlers can stay registered and simply refuse.
    if (!login_ || !social_)
        DLoger::LError(entity().name() + ": LocalTeamRoomService needs the login and social services; no room opens");
    if (TcpServer* tcp = entity().GetComponent<TcpServer>())
        disconnectSub_ = tcp->onConnDisconnect.Subscribe([this](const std::string& address) { OnLinkClosed(address); });
}

void LocalTeamRoomService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler<int32_t, JsonValue, int32_t, int32_t>(
        Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND,
        [this](BaseConn& c, int32_t type, const JsonValue& setting, int32_t seat, int32_t fid) {
            OnCreateAndInvite(c, type, setting, seat, fid);
        });
    RegisterHandler<int32_t, int32_t>(Msg::MATCH_TEAM_HOST_INVITE_FRIEND,
                                      [this](BaseConn& c, int32_t seat, int32_t fid) { OnInvite(c, seat, fid); });
    RegisterHandler<int32_t>(Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND, [this](BaseConn& c, int32_t id) { OnKick(c, id); });
    RegisterHandler<JsonValue>(Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM,
                               [this](BaseConn& c, const JsonValue& setting) { OnSetCustom(c, setting); });
    RegisterHandler<int32_t, int32_t>(Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM,
                                      [this](BaseConn& c, int32_t tank, int32_t shell) { OnConfirm(c, tank, shell); });
    RegisterHandler<>(Msg::MATCH_TEAM_FRIEND_REFUSE_JOIN_ROOM, [this](BaseConn& c) { OnRefuse(c); });
    // Both state messages share OnSetState; the missing or present tank and shell pair tells it
    // which one arrived and so which id to answer with.
    RegisterHandler<int32_t>(Msg::MATCH_TEAM_FRIEND_SET_STATE,
                             [this](BaseConn& c, int32_t state) { OnSetState(c, state, std::nullopt); });
    RegisterHandler<int32_t, int32_t, int32_t>(Msg::MATCH_TEAM_FRIEND_SET_STATE_TANK_SHELL,
                                               [this](BaseConn& c, int32_t state, int32_t tank, int32_t shell) {
                                                   OnSetState(c, state, std::make_pair(tank, shell));
                                               });
    RegisterHandler<>(Msg::MATCH_TEAM_FRIEND_LEFT_ROOM, [this](BaseConn& c) { OnLeave(c); });
}

void LocalTeamRoomService::OnDestroy() {
    // The subscribed callback captures this and walks rooms_, so it is cut off before the rooms
    // go.
    disconnectSub_.Reset();
    rooms_.clear();
}

// ---------------------------------------------------------------- look-ups

std::optional<LocalPlayerStore::Player> LocalTeamRoomService::Sender(BaseConn& conn, int32_t* id) {
    // Goes from link address to player id to stored player, and gives nothing when any step fails.
    // The id is written only on success, so callers must test the result before using it.
    LocalLoginService* login = login_.get();
    LocalPlayerStore* store = login ? login->Store() : nullptr;
    const auto linked = login ? login->LinkedPlayer(conn.Address()) : std::nullopt;
    auto player = store && linked ? store->Find(*linked) : std::nullopt;
    if (!player) {
        if (const auto& log = DLogModule()) log->L("Room request from a link that is not logged in, ignored");
        return std::nullopt;
    }
    *id = *linked;
    return player;
}

// Invited players are found as well as joined ones. The pointer stays good while other rooms are
// added or removed, because rooms_ owns each room through a unique_ptr; it ends with RemoveRoom.
LocalTeamRoomService::Room* LocalTeamRoomService::RoomOf(int32_t id) {
    for (auto& room : rooms_)
        if (SeatOf(*room, id)) return room.get();
    return nullptr;
}

const LocalTeamRoomService::Room* LocalTeamRoomService::RoomOf(int32_t id) const {
    // The cast is sound because the other overload changes nothing; the result is const again.
    return const_cast<LocalTeamRoomService*>(this)->RoomOf(id);
}

LocalTeamRoomService::Seat* LocalTeamRoomService::SeatOf(Room& room, int32_t id) {
    // Empty seats have no positive id, so without this test a search for 0 could return a free
    // seat as if it were a player's.
    if (id <= 0) return nullptr;
    for (Seat& seat : room.seats)
        if (seat.info.id == id) return &seat;
    return nullptr;
}

bool LocalTeamRoomService::InRoom(int32_t id) const { return RoomOf(id) != nullptr; }

std::optional<std::vector<MatchTeamSeatInfo>> LocalTeamRoomService::SeatsOf(int32_t id) const {
    const Room* room = RoomOf(id);
    if (!room) return std::nullopt;
    // Empty and invited seats are included, so an index in the result is the seat number.
    std::vector<MatchTeamSeatInfo> out;
    for (const Seat& seat : room->seats) out.push_back(seat.info);
    return out;
}

bool LocalTeamRoomService::Holds(const LocalPlayerStore::Player& player, int32_t tank, int32_t shell) const {
    // E1 is the tank every player plays without owning it, with the first
    // ammunition of its weapon (or 0 from a device that has no shell list).
    if (tank == static_cast<int32_t>(TankType::E1)) {
        // The weapon may have no shell ids, so the list is tested before its front is read. For E1
        // a shell the player holds passes too.
        const auto ids = NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(TankType::E1));
        return game::Holds(player, "shell", shell) || shell == 0 || (!ids.empty() && shell == ids.front());
    }
    return game::Holds(player, "tank", tank) && game::Holds(player, "shell", shell);
}

// ---------------------------------------------------------------- host actions

void LocalTeamRoomService::OnCreateAndInvite(BaseConn& conn, int32_t type, const JsonValue& setting, int32_t seat,
                                             int32_t friendId) {
    int32_t id = 0;
    const auto host = Sender(conn, &id);
    if (!host) return;
    LocalAccountServer* server = server_.get();
    // The lambda returns void, which lets the checks below answer and leave in one statement.
    const auto reply = [&](MatchErrorCode code) {
        if (server) server->ReplyArgs(conn, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, code);
    };
    if (RoomOf(id)) return reply(MatchErrorCode::CreateRoomFailedAlreadyInARoom);
    // The number is checked against the two known types before it is cast to the enum further
    // down.
    if (type != static_cast<int32_t>(MatchTeamType::Team) && type != static_cast<int32_t>(MatchTeamType::Customize))
        return reply(MatchErrorCode::CreateRoomFailedNotIdle);
    if (type == static_cast<int32_t>(MatchTeamType::Customize)) {
        // The same rule as the client's, judged on the stored record.
        const auto until = host->record.find("custom_team_mode_date");
        // Time is compared as text, which holds only while both strings have the same zero-padded
        // layout with the largest unit first. Equal text does not permit, and neither does a
        // missing or non-text field.
        const bool permitted = until != host->record.end() && until->is_string() &&
                               until->get<std::string>() > STool::ToMysqlTimeStr(STool::UtcNow());
        if (!permitted) return reply(MatchErrorCode::CustomTeamModeNoPermission);
    }
    const auto tank = RoomIntOf(setting, "tank");
    const auto named = RoomIntOf(setting, "shell");
    // A missing or malformed shell stays empty and is refused. A player holding only shell 12 who
    // names 40 gets 12; one holding none keeps the named value, so that 0 can still pass with E1
    // in Holds.
    const auto shell = named ? std::optional<int32_t>(HeldShell(*host, *named).value_or(*named)) : std::nullopt;
    if (!tank || !shell || !Holds(*host, *tank, *shell)) {
        if (const auto& log = DLogModule())
            log->L("Room refused for account " + std::to_string(id) + ": a tank or shell it does not hold");
        return reply(MatchErrorCode::HasNoEmptySeat);
    }
    if (rooms_.size() >= MAX_ROOMS) return reply(MatchErrorCode::NotRoom);

    // The room is built outside rooms_, so when CheckInvite fails it is simply destroyed and no
    // look-up ever sees it.
    auto room = std::make_unique<Room>();
    room->type = static_cast<MatchTeamType>(type);
    // A team room gets all six entries too; CheckInvite is what keeps its invitations to the lower
    // seats.
    room->seats.resize(SEATS);
    Seat& own = room->seats[0];
    own.info = {id, NicknameOf(*host), MatchTeamPlayerState::JoinedRoom, static_cast<TankType>(*tank),
                static_cast<ExplosionObjectType>(*shell)};
    own.address = conn.Address();
    // The room stands only once its first invitation is good.
    const MatchErrorCode code = CheckInvite(*room, *host, seat, friendId);
    if (code != MatchErrorCode::Success) return reply(code);
    rooms_.push_back(std::move(room));
    // The unique_ptr was moved from, so the room is reached through rooms_ from here on.
    Room& held = *rooms_.back();
    // Invite is evaluated first, so the guest's push goes out before the host's answer, and the
    // room state follows both.
    reply(Invite(held, *host, seat, friendId));
    Sync(held);
}

void LocalTeamRoomService::OnInvite(BaseConn& conn, int32_t seat, int32_t friendId) {
    int32_t id = 0;
    const auto host = Sender(conn, &id);
    if (!host) return;
    Room* room = RoomOf(id);
    // This starting code stands both for a sender in no room and for a member who is not the host.
    MatchErrorCode code = MatchErrorCode::YouAreNotHost;
    if (room && room->seats[0].info.id == id) {
        code = CheckInvite(*room, *host, seat, friendId);
        // Invite does not check the seat index itself, so it must run only after CheckInvite has
        // succeeded.
        if (code == MatchErrorCode::Success) code = Invite(*room, *host, seat, friendId);
    }
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::MATCH_TEAM_HOST_INVITE_FRIEND, code);
    if (room && code == MatchErrorCode::Success) Sync(*room);
}

// Changes nothing, and the order of the tests decides which code the host sees when several rules
// fail.
MatchErrorCode LocalTeamRoomService::CheckInvite(const Room& room, const LocalPlayerStore::Player& host, int32_t seat,
                                                 int32_t friendId) const {
    const int seats = room.type == MatchTeamType::Team ? TEAM_SEATS : SEATS;
    // Seat 0 is the host's. A team room accepts 1 and 2 and refuses 3 although that entry exists;
    // a custom room accepts 1 to 5. The range is tested first because the seat is then used as an
    // index.
    if (seat < 1 || seat >= seats || room.seats[static_cast<size_t>(seat)].info.id > 0)
        return MatchErrorCode::HasNoEmptySeat;
    if (friendId <= 0 || !LocalSocialService::IsFriendOf(host, friendId)) return MatchErrorCode::IsNotFriend;
    const LocalSocialService* social = social_.get();
    if (!social || social->Presence(friendId) != static_cast<int32_t>(ClientState::OnLine))
        return MatchErrorCode::FriendNotOnLine;
    // While a room is being created it is not in rooms_ yet, so this search can only find another
    // one.
    if (const Room* other = RoomOf(friendId)) {
        if (other == &room) return MatchErrorCode::FriendAlreadyInvetied;
        const Seat* theirs = nullptr;
        for (const Seat& s : other->seats)
            if (s.info.id == friendId) theirs = &s;
        // A guest who has yet to answer another host is told apart from one who has joined there
        // or is playing.
        return theirs && !Joined(theirs->info) ? MatchErrorCode::FriendAlreadyInvitiedByOther
                                               : MatchErrorCode::FriendInGameOrAlreadyInRoom;
    }
    return MatchErrorCode::Success;
}

MatchErrorCode LocalTeamRoomService::Invite(Room& room, const LocalPlayerStore::Player& host, int32_t seat,
                                            int32_t friendId) {
    LocalPlayerStore* store = login_ ? login_->Store() : nullptr;
    const auto guest = store ? store->Find(friendId) : std::nullopt;
    if (!guest) return MatchErrorCode::IsNotFriend;
    Seat& s = room.seats[static_cast<size_t>(seat)];
    // The id with state Idle reserves the seat, so no one else can be invited into it. E1 and the
    // zero shell only fill the fields until OnConfirm stores the real choice.
    s.info = {friendId, NicknameOf(*guest), MatchTeamPlayerState::Idle, TankType::E1, ExplosionObjectType{}};
    // With no address OnLinkClosed cannot match the seat; OnConfirm stores the link.
    s.address.clear();
    PushTo(friendId, Msg::MATCH_TEAM_FRIEND_INVITED_BY_HOST,
           BaseConn::BuildArgText(room.seats[0].info.id, NicknameOf(host)));
    return MatchErrorCode::Success;
}

void LocalTeamRoomService::OnKick(BaseConn& conn, int32_t target) {
    int32_t id = 0;
    if (!Sender(conn, &id)) return;
    Room* room = RoomOf(id);
    // This reply carries no code, so it is sent whether or not the kick is carried out.
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND);
    if (!room || room->seats[0].info.id != id) {
        if (const auto& log = DLogModule()) log->L("Kick refused for account " + std::to_string(id) + ": not a host");
        return;
    }
    // The host's own id finds no seat here, since clearing seat 0 would leave a room without a
    // host; Leave handles that case.
    Seat* seat = target != id ? SeatOf(*room, target) : nullptr;
    if (!seat) return;
    // Read before the seat is cleared, which would lose the state. Someone only invited gets no
    // push; a joined member gets false, where Leave sends true for a disbanded room.
    const bool joined = Joined(seat->info);
    *seat = Seat{};
    if (joined) PushTo(target, Msg::MATCH_TEAM_FRIEND_KICKOUT_BY_HOST, BaseConn::BuildArgText(false));
    Sync(*room);
}

void LocalTeamRoomService::OnSetCustom(BaseConn& conn, const JsonValue& setting) {
    int32_t id = 0;
    if (!Sender(conn, &id)) return;
    Room* room = RoomOf(id);
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM);
    if (!room || room->seats[0].info.id != id || room->type != MatchTeamType::Customize) {
        if (const auto& log = DLogModule())
            log->L("Room setting refused for account " + std::to_string(id) + ": not a custom room's host");
        return;
    }
    // Both settings are replaced each time: index 17 is kept, while 18, -1 or a missing index
    // becomes 0, and a missing or non-boolean dontAddBot becomes false.
    const auto map = RoomIntOf(setting, "pvpMapIndex");
    // A setting that is not an object yields its own end, so the comparison below works without a
    // second type test.
    const auto bot = setting.is_object() ? setting.find("dontAddBot") : setting.end();
    // An index no map has is the random entry.
    room->setting.pvpMapIndex = map && *map >= 0 && *map < MAP_ENTRIES ? *map : 0;
    room->setting.dontAddBot = bot != setting.end() && bot->is_boolean() && bot->get<bool>();
    Sync(*room);
}

// ---------------------------------------------------------------- member actions

void LocalTeamRoomService::OnConfirm(BaseConn& conn, int32_t tank, int32_t shell) {
    int32_t id = 0;
    const auto player = Sender(conn, &id);
    if (!player) return;
    Room* room = RoomOf(id);
    Seat* seat = room ? SeatOf(*room, id) : nullptr;
    MatchErrorCode code = MatchErrorCode::Success;
    // When the player holds no shell the named one is kept, and Holds then decides.
    shell = HeldShell(*player, shell).value_or(shell);
    // A withdrawn invitation, a disbanded room and a repeated confirmation by a joined member all
    // get this code. A refused tank leaves the seat invited, so the guest can confirm again with
    // another.
    if (!seat || Joined(seat->info)) code = MatchErrorCode::HasBeenKickOutByHost;
    else if (!Holds(*player, tank, shell)) code = MatchErrorCode::HasNoEmptySeat;
    if (code == MatchErrorCode::Success) {
        seat->info.state = MatchTeamPlayerState::JoinedRoom;
        seat->info.tank = static_cast<TankType>(tank);
        seat->info.shell = static_cast<ExplosionObjectType>(shell);
        seat->address = conn.Address();
    }
    if (LocalAccountServer* server = server_.get())
        server->ReplyArgs(conn, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, code);
    // Success implies that a seat was found, so the room is not null here.
    if (code == MatchErrorCode::Success) Sync(*room);
}

void LocalTeamRoomService::OnRefuse(BaseConn& conn) {
    int32_t id = 0;
    if (!Sender(conn, &id)) return;
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::MATCH_TEAM_FRIEND_REFUSE_JOIN_ROOM);
    Room* room = RoomOf(id);
    Seat* seat = room ? SeatOf(*room, id) : nullptr;
    // Only an open invitation can be refused; a joined member gives up its seat through OnLeave.
    if (!seat || Joined(seat->info)) return;
    *seat = Seat{};
    Sync(*room);
}

void LocalTeamRoomService::OnSetState(BaseConn& conn, int32_t state,
                                      std::optional<std::pair<int32_t, int32_t>> tankShell) {
    int32_t id = 0;
    const auto player = Sender(conn, &id);
    if (!player) return;
    const uint16_t msg = tankShell ? Msg::MATCH_TEAM_FRIEND_SET_STATE_TANK_SHELL : Msg::MATCH_TEAM_FRIEND_SET_STATE;
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, msg);
    Room* room = RoomOf(id);
    Seat* seat = room ? SeatOf(*room, id) : nullptr;
    // A member sets only the room's own states, and not while it plays.
    const bool allowed = state == static_cast<int32_t>(MatchTeamPlayerState::JoinedRoom) ||
                         (!tankShell && (state == static_cast<int32_t>(MatchTeamPlayerState::JoinedRoomConfig) ||
                                         state == static_cast<int32_t>(MatchTeamPlayerState::JoinedRoomReady)));
    // With a tank and shell only JoinedRoom is allowed, so a ready member who changes them is no
    // longer ready. An invited guest must confirm first and cannot join by setting a state.
    if (!seat || !Joined(seat->info) || seat->info.state == MatchTeamPlayerState::InGame || !allowed) {
        if (const auto& log = DLogModule()) log->L("Seat state refused for account " + std::to_string(id));
        return;
    }
    if (tankShell) {
        if (const auto held = HeldShell(*player, tankShell->second)) tankShell->second = *held;
        if (!Holds(*player, tankShell->first, tankShell->second)) {
            if (const auto& log = DLogModule())
                log->L("Seat tank refused for account " + std::to_string(id) + ": a tank or shell it does not hold");
            // Leaves before any field is written, so a refused tank also leaves the old state in
            // place.
            return;
        }
        seat->info.tank = static_cast<TankType>(tankShell->first);
        seat->info.shell = static_cast<ExplosionObjectType>(tankShell->second);
    }
    seat->info.state = static_cast<MatchTeamPlayerState>(state);
    // The seat follows the link of the latest request, because OnLinkClosed and TakeRoomMatch go
    // by this address.
    seat->address = conn.Address();
    Sync(*room);
}

void LocalTeamRoomService::OnLeave(BaseConn& conn) {
    int32_t id = 0;
    if (!Sender(conn, &id)) return;
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::MATCH_TEAM_FRIEND_LEFT_ROOM);
    Leave(id);
}

// Serves both the leave request and a closed link. A player in no room is ignored, so a second
// call for the same id does no harm.
void LocalTeamRoomService::Leave(int32_t id) {
    Room* room = RoomOf(id);
    if (!room) return;
    if (room->seats[0].info.id == id) {
        // The host's room goes with the host.
        for (size_t i = 1; i < room->seats.size(); ++i)
            if (Joined(room->seats[i].info))
                PushTo(room->seats[i].info.id, Msg::MATCH_TEAM_FRIEND_KICKOUT_BY_HOST, BaseConn::BuildArgText(true));
        // The pushes above read the seats, so the room is removed after them. It is freed here,
        // hence the return before anything touches it again.
        RemoveRoom(*room);
        return;
    }
    if (Seat* seat = SeatOf(*room, id)) *seat = Seat{};
    Sync(*room);
}

void LocalTeamRoomService::OnLinkClosed(const std::string& address) {
    // The ids are gathered first because Leave can erase from rooms_, which would break the loop
    // over it.
    std::vector<int32_t> gone;
    for (const auto& room : rooms_)
        for (const Seat& seat : room->seats)
            if (!seat.address.empty() && seat.address == address) gone.push_back(seat.info.id);
    for (int32_t id : gone) Leave(id);
}

// ---------------------------------------------------------------- the match

std::optional<LocalTeamRoomService::RoomMatch> LocalTeamRoomService::TakeRoomMatch(int32_t id,
                                                                                   const std::string& address) {
    Room* room = RoomOf(id);
    if (!room) return std::nullopt;
    RoomMatch match;
    match.setting = room->setting;
    // A refusal travels in the code with no players, whereas an empty result means that the player
    // is in no room at all.
    if (room->seats[0].info.id != id) {
        match.code = MatchErrorCode::YouAreNotHost;
        return match;
    }
    room->seats[0].address = address;
    for (const Seat& seat : room->seats) {
        // An unanswered invitation neither blocks the match nor takes part in it.
        if (!Joined(seat.info)) continue;
        // The host's own seat is held to this as well. If the host is ready and the second member
        // is not, the host already added to the list is cleared again.
        if (seat.info.state != MatchTeamPlayerState::JoinedRoomReady) {
            match.code = MatchErrorCode::NotRoom;
            match.players.clear();
            return match;
        }
        match.players.push_back(
            {seat.address, seat.info.id, static_cast<int32_t>(seat.info.tank), static_cast<int32_t>(seat.info.shell)});
    }
    // A ready host whose guests are all still invited counts as one player and is refused.
    if (match.players.size() < 2) {
        match.code = MatchErrorCode::NotRoom;
        match.players.clear();
        return match;
    }
    // States change only after every check has passed, so a refused request leaves the room as it
    // was. InGame then blocks OnSetState until BattleOver.
    for (Seat& seat : room->seats)
        if (Joined(seat.info)) seat.info.state = MatchTeamPlayerState::InGame;
    Sync(*room);
    return match;
}

// The ids may come from several rooms. Players who have left or are not InGame are skipped; the
// others return as JoinedRoom and must get ready again before the next match.
void LocalTeamRoomService::BattleOver(const std::vector<int32_t>& ids) {
    std::vector<Room*> changed;
    for (int32_t id : ids) {
        Room* room = RoomOf(id);
        Seat* seat = room ? SeatOf(*room, id) : nullptr;
        if (!seat || seat->info.state != MatchTeamPlayerState::InGame) continue;
        seat->info.state = MatchTeamPlayerState::JoinedRoom;
        // Each room is listed once, so two players of the same room cause one Sync, sent after
        // both seats are back.
        if (std::find(changed.begin(), changed.end(), room) == changed.end()) changed.push_back(room);
    }
    for (Room* room : changed) Sync(*room);
}

// ---------------------------------------------------------------- pushes

void LocalTeamRoomService::Sync(const Room& room) {
    // The text is built once and covers every seat, so members also see free and invited ones;
    // guests who have not confirmed receive nothing.
    std::vector<MatchTeamSeatInfo> seats;
    for (const Seat& seat : room.seats) seats.push_back(seat.info);
    const std::string json = BaseConn::BuildArgText(seats, room.type, room.setting);
    for (const Seat& seat : room.seats)
        if (Joined(seat.info)) PushTo(seat.info.id, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL, json);
}

void LocalTeamRoomService::PushTo(int32_t id, uint16_t msg, const std::string& json) {
    LocalAccountServer* server = server_.get();
    LocalLoginService* login = login_.get();
    TcpServer* tcp = server ? server->Server() : nullptr;
    if (!tcp || !login) return;
    // Players are found by comparing each connection's login with the id. A link that is not
    // logged in never matches, and when no link matches the push is dropped silently.
    tcp->DoActionToAllConn([&](TCPConn& conn) {
        if (login->LinkedPlayer(conn.Address()) == id) server->Reply(conn, msg, json);
    });
}

void LocalTeamRoomService::RemoveRoom(const Room& room) {
    // Rooms are compared by address, not content. The room is destroyed here, so the caller's
    // reference and all pointers to its seats end with this call.
    std::erase_if(rooms_, [&](const std::unique_ptr<Room>& r) { return r.get() == &room; });
}

void RegisterLocalTeamRoomServiceTypes() {
    engine::ComponentRegistry::Register<LocalTeamRoomService>("LocalTeamRoomService");
}

}  // namespace game
