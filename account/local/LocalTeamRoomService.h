#pragma once
// The local account server's team rooms (2150 to 2176, with the pushes 2160,
// 2161 and 2181). A host opens a room by inviting an on-line friend into a
// seat, invites more, kicks members out and, in a custom room, sets the map
// and the computer players; members confirm or refuse the invitation, set
// their state, tank and shell, and leave. Every member is told the whole room
// after each change.
//
// Every request is outside input: the sender is the player its link logged
// in as; only the room's host may invite, kick or set the room (others get
// YouAreNotHost, or nothing changes where the reply carries no code); an
// invited player must be a friend of the host and on line, the seat must
// exist and be free (a team room seats invitations in 0 to 2 only), and a
// tank must be one the player holds (or E1, which every player plays); a
// shell the player does not hold is replaced by one it holds. A link that closes leaves its
// room; a host that leaves disbands it.
//
// The match service asks here when a room's host requests a match (2100):
// with every member ready, the room's players are matched together.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/local/LocalPlayerStore.h"
#include "data/tables/ErrorCode.h"
#include "data/tables/MatchTeamRecords.h"
#include "engine/core/Event.h"
#include "wire/dispatch/BaseMsgHandler.h"

namespace game {

class LocalAccountServer;
class LocalLoginService;
class LocalSocialService;

class LocalTeamRoomService : public BaseMsgHandler {
public:
    static constexpr int SEATS = 6;  // of a custom room; a team room fills 0 to 2
    static constexpr int TEAM_SEATS = 3;
    static constexpr int MAP_ENTRIES = 18;  // the random entry and the online maps' names
    static constexpr size_t MAX_ROOMS = 1000;

    // One matched player of a room's battle.
    struct RoomPlayer {
        std::string address;
        int32_t id = 0;
        int32_t tank = 0;
        int32_t shell = 0;
    };
    // What a host's match request comes to.
    struct RoomMatch {
        MatchErrorCode code = MatchErrorCode::Success;
        std::vector<RoomPlayer> players;
        MatchTeamSetting setting;
    };

    void InitComponent() override;
    void Init() override;
    void OnDestroy() override;

    // Nothing when the player is in no room; otherwise the room's battle, or
    // the code that refuses it (a member who is not the host, someone not
    // ready, the host alone).
    std::optional<RoomMatch> TakeRoomMatch(int32_t id, const std::string& address);
    // The battle of these players is over: their seats are back in the room.
    void BattleOver(const std::vector<int32_t>& ids);
    // Whether the player sits in a room (invited or joined).
    bool InRoom(int32_t id) const;

    // what stands now, for tests and the log
    size_t RoomCount() const { return rooms_.size(); }
    std::optional<std::vector<MatchTeamSeatInfo>> SeatsOf(int32_t id) const;

private:
    struct Seat {
        MatchTeamSeatInfo info;
        std::string address;  // the member's link; empty while only invited
    };
    struct Room {
        MatchTeamType type = MatchTeamType::Team;
        MatchTeamSetting setting;
        std::vector<Seat> seats;  // SEATS entries, 0 the host's
    };

    // who asks
    std::optional<LocalPlayerStore::Player> Sender(BaseConn& conn, int32_t* id);
    Room* RoomOf(int32_t id);
    const Room* RoomOf(int32_t id) const;
    static Seat* SeatOf(Room& room, int32_t id);
    bool Holds(const LocalPlayerStore::Player& player, int32_t tank, int32_t shell) const;

    // host actions
    void OnCreateAndInvite(BaseConn& conn, int32_t type, const JsonValue& setting, int32_t seat, int32_t friendId);
    void OnInvite(BaseConn& conn, int32_t seat, int32_t friendId);
    MatchErrorCode Invite(Room& room, const LocalPlayerStore::Player& host, int32_t seat, int32_t friendId);
    MatchErrorCode CheckInvite(const Room& room, const LocalPlayerStore::Player& host, int32_t seat,
                               int32_t friendId) const;
    void OnKick(BaseConn& conn, int32_t target);
    void OnSetCustom(BaseConn& conn, const JsonValue& setting);

    // member actions
    void OnConfirm(BaseConn& conn, int32_t tank, int32_t shell);
    void OnRefuse(BaseConn& conn);
    void OnSetState(BaseConn& conn, int32_t state, std::optional<std::pair<int32_t, int32_t>> tankShell);
    void OnLeave(BaseConn& conn);
    void Leave(int32_t id);
    void OnLinkClosed(const std::string& address);

    // pushes
    void Sync(const Room& room);
    void PushTo(int32_t id, uint16_t msg, const std::string& json);
    void RemoveRoom(const Room& room);

    engine::Handle<LocalAccountServer> server_;
    engine::Handle<LocalLoginService> login_;
    engine::Handle<LocalSocialService> social_;
    engine::Subscription disconnectSub_;
    std::vector<std::unique_ptr<Room>> rooms_;
};

}  // namespace game
