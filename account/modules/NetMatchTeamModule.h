#pragma once
// The feature module through which the lobby asks the account server for an
// online battle and manages team rooms. The start button lowers the curtain
// and calls RequestMatch; the module may first warn about today's play count
// or refuse with an update notice, then sends the selected tank and its
// shell; a successful reply starts the battle client toward the address it
// carries. The room's seats, type and setting arrive by push and are kept
// per world for the room views, which the module's events keep current.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/ErrorCode.h"
#include "data/tables/MatchTeamRecords.h"
#include "engine/core/Event.h"
#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

class NetMatchTeamModule : public ClientMsgHandler {
public:
    using Seats = std::optional<std::vector<MatchTeamSeatInfo>>;

    static constexpr const char* kHalfBonusWarning = "您今日的游戏次数已达{0}，联机对战的金币收益将减半，请注意休息";
    static constexpr const char* kNoBonusWarning =
        "您今日的游戏次数已达{0}，继续对战无法获得金币收益和额外金币收益，请注意休息";
    static constexpr const char* kNewVersionNotice =
        "您好指挥官！目前检测到新版本{0}，新版本修复了Bug、优化了用户体验，请更新后再进入联机对战！";
    static constexpr const char* kTemplatesLoading = "启动联机对战失败，正在后台加载坦克，请稍后再试";
    static constexpr const char* kPermissionExpired = "自定义组队权限已过期";

    // class-wide state, per world
    static NetMatchTeamModule* Singleton(engine::World& world);
    // The seats of the room the player is in; none when in no room.
    static Seats& roomSeats(engine::World& world);
    static MatchTeamType& roomType(engine::World& world);
    static MatchTeamSetting& roomSetting(engine::World& world);
    static engine::Event<>& onReceiveIPAndPort(engine::World& world);
    static engine::Event<const Seats&>& onUpdateRoomSeats(engine::World& world);
    // Raised with what each match request (2100) carries, as it is sent.
    static engine::Event<const MatchPlayerSetting&>& onRequestMatchSent(engine::World& world);
    static engine::Event<int, const std::string&>& onInviteByHostCB(engine::World& world);
    static engine::Event<MatchErrorCode>& onReceiveConfirmJoinRoomCB(engine::World& world);

    // derived values
    static bool HasCustomTeamPermission(engine::World& world);
    static int MatchCount(engine::World& world);
    static int HalfBonusLimitPlayTimes(engine::World& world);
    static int NoneBonusLimitPlayTimes(engine::World& world);
    // The fixed alert text of a match error; empty for none.
    static std::string MatchErrorText(MatchErrorCode code);
    static void ShowMatchError(MatchErrorCode code);

    // The start button gave up waiting: a reply that comes after this never
    // starts the battle client, since the curtain has lifted and the player
    // may have gone on.
    static void GiveUpMatch(engine::World& world);
    // True from a successful reply that started the battle client, until
    // the next request; a second start must wait for the battle scene.
    static bool BattleClientStarted(engine::World& world);

    void Init() override;

    // requests
    void RequestMatch();
    void StartMatch();  // 2100
    void RequestCreateRoomAndInviteFriend(int friendID);
    void RequestHostInviteFriend(int friendID);
    void RequestHostKickOutFriend(int fid);
    void RequestHostSetCustomTeamState(const MatchTeamSetting& rSetting);
    void RequestFriendConfirmJoinRoom();
    void RequestFriendRefuseJoinRoom();
    void RequestSetState(MatchTeamPlayerState state);
    void RequestSetStateAndSetTankShell();
    void RequestLeftRoom();
    void InviteButtonRequestInvite(int fid);

    // replies and pushes
    void OnReceiveMatchCB(MatchErrorCode err, const std::string& ip, int port);
    void OnReceiveCreateRoomAndInviteFriendCB(MatchErrorCode err);
    void OnReceiveHostInviteFriendCB(MatchErrorCode err);
    void OnReceiveFriendInviteByHostCB(int hostID, const std::string& hostNickName);
    void OnReceiveFriendKickOutByHostCB(bool disbanded);
    void OnReceiveFriendConfirmJoinRoomCB(MatchErrorCode err);
    void OnReceiveFriendLeftRoomCB();
    void OnReceiveUpdateRoomSeats(Seats seats, MatchTeamType type);
    void OnReceiveUpdateRoomSeatsWithRoomSetting(Seats seats, MatchTeamType type, const MatchTeamSetting& setting);

    // The seat whose invite icon the player pressed (kept by the room view).
    static int& InviteFriendSeatIndex(engine::World& world);

private:
    MatchPlayerSetting SelectedSetting() const;
};

}  // namespace game
