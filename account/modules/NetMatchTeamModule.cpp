/*
 * Runs matchmaking and team rooms for the lobby. Requests go to the server, replies return through
 * the handlers bound in Init, and what they bring is kept in one RoomState per world, which the
 * static accessors hand out by reference. A match passes through RequestMatch, StartMatch and
 * OnReceiveMatchCB, which starts the battle client. Room requests leave the stored seats alone:
 * the sync pushes replace them whole, leaving or being removed clears them, and onUpdateRoomSeats
 * is raised after each such change.
 */
#include "account/modules/NetMatchTeamModule.h"

#include "account/modules/EconomyText.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "combat/loading/SourcesLoader.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/tables/TableReader.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/STool.h"
#include "framework/ui/AlertView.h"
#include "match/network/LobbyBattleHooks.h"
#include "match/network/TankNetWorkManager.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// The state that matches and rooms share in one world. Null seats mean there is no room. The
// invite seat index is set from outside through InviteFriendSeatIndex and read when an invitation
// goes out. battleClientStarted speaks of the latest match only, as StartMatch clears it.
struct RoomState {
    NetMatchTeamModule::Seats seats;
    MatchTeamType type = MatchTeamType::Team;
    MatchTeamSetting setting;
    int inviteSeatIndex = 0;
    // a 2100 went out and nobody gave up on it
    bool awaitingMatchReply = false;
    bool battleClientStarted = false;
};

RoomState& State(engine::World& world) { return engine::WorldLocal<RoomState>::In(world); }

engine::Handle<NetMatchTeamModule>& NetMatchTeamModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetMatchTeamModule>>::In(world);
}

// Used to keep the notices about leaving or losing a room out of any scene but the home scene.
bool InHomeScene() { return TankBaseSceneController::IsSceneType({TankSceneType::HomeScene}); }

// A room member is sent its room's battle when the host starts it: the
// server has set the member's seat in game just before, so that reply was
// asked for by getting ready.
bool OwnSeatInGame(engine::World& world) {
    const RoomState& state = State(world);
    const PlayerDataClass* player = PlayerData::In(world).MainData();
    if (!state.seats || !player) return false;
    // An id of zero or less marks an empty seat. Without that test an empty seat could match a
    // player record whose id is still 0.
    for (const MatchTeamSeatInfo& seat : *state.seats)
        if (seat.id > 0 && seat.id == player->id()) return seat.state == MatchTeamPlayerState::InGame;
    return false;
}

}  // namespace

NetMatchTeamModule* NetMatchTeamModule::Singleton(engine::World& world) {
    return NetMatchTeamModuleHandle(world).get();
}
NetMatchTeamModule::Seats& NetMatchTeamModule::roomSeats(engine::World& world) { return State(world).seats; }
MatchTeamType& NetMatchTeamModule::roomType(engine::World& world) { return State(world).type; }
MatchTeamSetting& NetMatchTeamModule::roomSetting(engine::World& world) { return State(world).setting; }
int& NetMatchTeamModule::InviteFriendSeatIndex(engine::World& world) { return State(world).inviteSeatIndex; }

engine::Event<>& NetMatchTeamModule::onReceiveIPAndPort(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct ReceiveIPAndPortTag>::In(world);
}
engine::Event<const NetMatchTeamModule::Seats&>& NetMatchTeamModule::onUpdateRoomSeats(engine::World& world) {
    // Listeners get the seats as they are stored, null included, and must test for that before
    // reading a seat.
    return engine::WorldLocal<engine::Event<const Seats&>, struct UpdateRoomSeatsTag>::In(world);
}
engine::Event<const MatchPlayerSetting&>& NetMatchTeamModule::onRequestMatchSent(engine::World& world) {
    return engine::WorldLocal<engine::Event<const MatchPlayerSetting&>, struct RequestMatchSentTag>::In(world);
}
engine::Event<int, const std::string&>& NetMatchTeamModule::onInviteByHostCB(engine::World& world) {
    return engine::WorldLocal<engine::Event<int, const std::string&>, struct InviteByHostTag>::In(world);
}
engine::Event<MatchErrorCode>& NetMatchTeamModule::onReceiveConfirmJoinRoomCB(engine::World& world) {
    return engine::WorldLocal<engine::Event<MatchErrorCode>, struct ConfirmJoinRoomTag>::In(world);
}

bool NetMatchTeamModule::HasCustomTeamPermission(engine::World& world) {
    const PlayerData& data = PlayerData::In(world);
    // The permission is a date and holds while that date lies strictly after the present moment;
    // without a player record there is none.
    return data.MainData() && data.GetDate("custom_team_mode_date") > STool::UtcNow();
}

int NetMatchTeamModule::MatchCount(engine::World& world) {
    const Seats& seats = roomSeats(world);
    if (!seats) return 0;
    int count = 0;
    // Empty seats stay in the list and are not counted: seats with the ids 5, 0 and 9 give 2.
    for (const MatchTeamSeatInfo& seat : *seats)
        if (seat.id > 0) ++count;
    return count;
}

int NetMatchTeamModule::HalfBonusLimitPlayTimes(engine::World& world) {
    return Tables::In(world).DefaultConfig().pvp_half_bonus_limit;
}
int NetMatchTeamModule::NoneBonusLimitPlayTimes(engine::World& world) {
    return Tables::In(world).DefaultConfig().pvp_none_bonus_limit;
}

std::string NetMatchTeamModule::MatchErrorText(MatchErrorCode code) {
    switch (code) {
        case MatchErrorCode::YouAreNotHost: return "您不是房主";
        case MatchErrorCode::VersionNotSame: return "好友与您的版本不同";
        case MatchErrorCode::FriendAlreadyInvetied: return "好友已邀请";
        case MatchErrorCode::FriendInGameOrAlreadyInRoom: return "玩家在游戏或已加入房间";
        case MatchErrorCode::FriendNotOnLine: return "好友不在线";
        case MatchErrorCode::IsNotFriend: return "不是好友";
        case MatchErrorCode::FriendAlreadyInvitiedByOther: return "好友已被其他人邀请";
        case MatchErrorCode::HasNoEmptySeat: return "没有空位";
        case MatchErrorCode::PVPVersionTooLow: return "pvp版本太低，请升级";
        case MatchErrorCode::NotRoom: return "没有空房间";
        case MatchErrorCode::CreateRoomFailedNotIdle: return "创建房间失败，并不是闲置状态";
        case MatchErrorCode::JoinRoomFailedNotIdle: return "加入房间失败，并不是闲置状态";
        case MatchErrorCode::HasBeenKickOutByHost: return "已被房主踢出";
        case MatchErrorCode::CustomTeamModeNoPermission: return "当前没有自定义组队权限";
        // The empty text is a signal to ShowMatchError to stay silent, so a new code raises no
        // alert until it gets a case of its own.
        default: return {};  // success, an own room already held, an unknown code
    }
}

void NetMatchTeamModule::ShowMatchError(MatchErrorCode code) {
    const std::string text = MatchErrorText(code);
    if (!text.empty()) AlertView::ShowAlertView(text);
}

// Nothing is sent, so the server may still answer. OnReceiveMatchCB then finds the flag down and
// does not enter the battle, unless the player's own seat is in game.
void NetMatchTeamModule::GiveUpMatch(engine::World& world) { State(world).awaitingMatchReply = false; }
bool NetMatchTeamModule::BattleClientStarted(engine::World& world) { return State(world).battleClientStarted; }

void NetMatchTeamModule::Init() {
    ClientMsgHandler::Init();
    NetMatchTeamModuleHandle(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("匹配模块启动：" + std::string(LogLevelName(LogLevel::Module)));
    RegisterHandler<MatchErrorCode, std::string, int>(
        Msg::MATCH_TEAM_REQUEST_MATCH,
        [this](MatchErrorCode err, std::string ip, int port) { OnReceiveMatchCB(err, ip, port); });
    RegisterHandler<MatchErrorCode>(Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND,
                                    [this](MatchErrorCode err) { OnReceiveCreateRoomAndInviteFriendCB(err); });
    RegisterHandler<MatchErrorCode>(Msg::MATCH_TEAM_HOST_INVITE_FRIEND,
                                    [this](MatchErrorCode err) { OnReceiveHostInviteFriendCB(err); });
    // These two replies need no action; changed seats and settings are taken from the sync
    // messages bound below.
    RegisterHandler<>(Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND, [] {});
    RegisterHandler<>(Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM, [] {});
    RegisterHandler<int, std::string>(Msg::MATCH_TEAM_FRIEND_INVITED_BY_HOST,
                                      [this](int id, std::string name) { OnReceiveFriendInviteByHostCB(id, name); });
    RegisterHandler<bool>(Msg::MATCH_TEAM_FRIEND_KICKOUT_BY_HOST,
                          [this](bool disbanded) { OnReceiveFriendKickOutByHostCB(disbanded); });
    RegisterHandler<MatchErrorCode>(Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM,
                                    [this](MatchErrorCode err) { OnReceiveFriendConfirmJoinRoomCB(err); });
    RegisterHandler<>(Msg::MATCH_TEAM_FRIEND_REFUSE_JOIN_ROOM, [this] {
        if (const auto& log = DLog()) log->L("拒绝加入游戏回调");
    });
    RegisterHandler<>(Msg::MATCH_TEAM_FRIEND_SET_STATE, [this] {
        if (const auto& log = DLog()) log->L("收到玩家确认准备就绪或取消准备回调");
    });
    RegisterHandler<>(Msg::MATCH_TEAM_FRIEND_SET_STATE_TANK_SHELL, [this] {
        if (const auto& log = DLog()) log->L("收到玩家确认准备就绪或取消准备回调");
    });
    RegisterHandler<>(Msg::MATCH_TEAM_FRIEND_LEFT_ROOM, [this] { OnReceiveFriendLeftRoomCB(); });
    // This push brings no room setting, while the one after it does. Both end in the same method,
    // so the seats are stored in one place.
    RegisterHandler<Seats, MatchTeamType>(Msg::MATCH_TEAM_SYNC_ROOM_INFO, [this](Seats seats, MatchTeamType type) {
        OnReceiveUpdateRoomSeats(std::move(seats), type);
    });
    RegisterHandler<Seats, MatchTeamType, MatchTeamSetting>(
        Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL, [this](Seats seats, MatchTeamType type, MatchTeamSetting setting) {
            OnReceiveUpdateRoomSeatsWithRoomSetting(std::move(seats), type, setting);
        });
}

MatchPlayerSetting NetMatchTeamModule::SelectedSetting() const {
    MatchPlayerSetting setting;
    // Everything is read from the lobby at the moment of the call and nothing is cached, so a
    // request carries the present choice. The tank comes first because the shell is looked up for
    // that tank.
    setting.tank = LobbyBattleHooks::SelectedOwnedTankType();
    setting.shell = static_cast<ExplosionObjectType>(LobbyBattleHooks::SelectedShellID(setting.tank));
    setting.wantRoomLevel = 0;
    return setting;
}

// ---------------------------------------------------------------- match

void NetMatchTeamModule::RequestMatch() {
    if (const auto& log = DLogDetail()) log->L("请求空房间Ip和端口");
    engine::World& world = entity().world();
    const int played = PlayerData::In(world).GetInt("today_pvp_times");
    // The warnings are for the one play that crosses a limit, not for every
    // play past it.
    const int half = HalfBonusLimitPlayTimes(world);
    const int none = NoneBonusLimitPlayTimes(world);
    // With limits of 10 and 20, a player at 10 or 20 plays is warned, while one at 11 goes
    // straight on. If both limits are equal, the half-bonus text wins.
    if (played == half || played == none) {
        const char* format = played == half ? kHalfBonusWarning : kNoBonusWarning;
        // From here the match starts only in the alert's callback, so this call has to return
        // without sending anything.
        AlertView::ShowAlertView(FillFormat(format, std::to_string(played == half ? half : none)),
                                 {this, [this](bool) { StartMatch(); }});
        return;
    }
    const int32_t target = NetPlayerLoginModule::TargetNewVersion(world);
    // Only a lower version is held back: with a target of 105, version 104 gets the notice and 105
    // goes on to the match.
    if (BaseAppController::CurrentIntVersion() < target) {
        AlertView::ShowAlertView(FillFormat(kNewVersionNotice, std::to_string(target)));
        return;
    }
    StartMatch();
}

void NetMatchTeamModule::StartMatch() {
    RoomState& state = State(entity().world());
    // Both flags are set before the request leaves, so a reply finds the wait already open and an
    // earlier battle start is not taken for this one.
    state.awaitingMatchReply = true;
    state.battleClientStarted = false;
    const MatchPlayerSetting setting = SelectedSetting();
    Send(Msg::MATCH_TEAM_REQUEST_MATCH, setting);
    // Listeners receive the very setting that was sent, not a second reading of the lobby that
    // might differ.
    onRequestMatchSent(entity().world()).Invoke(setting);
}

void NetMatchTeamModule::OnReceiveMatchCB(MatchErrorCode err, const std::string& ip, int port) {
    engine::World& world = entity().world();
    RoomState& state = State(world);
    // Has to be worked out before the next line clears the flag. A room member sends no match
    // request of its own, so its seat being in game counts as having asked.
    const bool awaited = state.awaitingMatchReply || OwnSeatInGame(world);
    state.awaitingMatchReply = false;
    // Raised for each reply, failed and late ones included, so whoever waits for an answer is
    // released before the outcome is decided. The event itself carries no address.
    onReceiveIPAndPort(world).Invoke();
    if (err != MatchErrorCode::Success) {
        if (const auto& log = DLog()) log->L("请求房间失败：" + std::string(EnumName(err)));
        ShowMatchError(err);
        // No battle follows a failure, so the black image is switched off; the later failing exits
        // do the same.
        BlackImageController::ShowBlackImage(false, nullptr);
        return;
    }
    // Comes before the checks below, because hiding the view after them would take away the alerts
    // they show.
    AlertView::HideView();
    if (const auto& log = DLog()) log->L("请求空房间IP和端口成功：" + ip + " " + std::to_string(port));
    if (!awaited) {
        // The start button gave up (or nothing asked): the curtain is up and
        // the player may be elsewhere, so a late battle would start unasked.
        if (const auto& log = DLogWarning()) log->L("匹配回复来得太晚，已放弃，不再进入对战");
        return;
    }
    // Tested while the port is still an int. The cast to 16 bits further down would turn 73313
    // into 7777 and connect to a port the server never named.
    if (port <= 0 || port > 0xFFFF) {
        if (const auto& log = DLogError()) log->L("匹配回复的端口无效：" + std::to_string(port));
        AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
        BlackImageController::ShowBlackImage(false, nullptr);
        return;
    }
    TankNetWorkManager* manager = TankNetWorkManager::SharedManager();
    // The battle needs the network manager and the complete tank and shell templates. If one is
    // lacking, the match is given up with a notice and has to be requested again.
    if (!manager || !SourcesLoader::AllTanksLoaded() || !SourcesLoader::AllShellsLoaded()) {
        AlertView::ShowAlertView(kTemplatesLoading);
        BlackImageController::ShowBlackImage(false, nullptr);
        return;
    }
    // Address and port must be in place before the client is started below.
    manager->networkAddress = ip;
    manager->SetNetworkPort(static_cast<uint16_t>(port));
    // Set ahead of the start call, so code that runs within it already gets true from
    // BattleClientStarted.
    state.battleClientStarted = true;
    manager->ApiStartClient_Online();
}

// ---------------------------------------------------------------- rooms

void NetMatchTeamModule::RequestCreateRoomAndInviteFriend(int friendID) {
    if (const auto& log = DLog()) log->L("请求创建房间并邀请好友组队对战");
    engine::World& world = entity().world();
    // Only a custom room needs the permission, and it is checked at the moment of sending because
    // it can run out while the lobby is open.
    if (roomType(world) == MatchTeamType::Customize && !HasCustomTeamPermission(world)) {
        AlertView::ShowAlertView(kPermissionExpired);
        return;
    }
    Send(Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, roomType(world), SelectedSetting(),
         InviteFriendSeatIndex(world), friendID);
}

void NetMatchTeamModule::RequestHostInviteFriend(int friendID) {
    if (const auto& log = DLog()) log->L("请求邀请好友组队对战");
    // The seat is the one last stored through InviteFriendSeatIndex, so the caller has to set it
    // before inviting.
    Send(Msg::MATCH_TEAM_HOST_INVITE_FRIEND, InviteFriendSeatIndex(entity().world()), friendID);
}

void NetMatchTeamModule::RequestHostKickOutFriend(int fid) {
    if (const auto& log = DLog()) log->L("请求踢出好友");
    Send(Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND, fid);
}

void NetMatchTeamModule::RequestHostSetCustomTeamState(const MatchTeamSetting& rSetting) {
    if (const auto& log = DLog()) log->L("设置自定义房间状态");
    Send(Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM, rSetting);
}

void NetMatchTeamModule::RequestFriendConfirmJoinRoom() {
    const MatchPlayerSetting setting = SelectedSetting();
    // Tank and shell go out as two separate values; the wanted room level is left out because the
    // room is already fixed.
    Send(Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, setting.tank, setting.shell);
}

void NetMatchTeamModule::RequestFriendRefuseJoinRoom() { Send(Msg::MATCH_TEAM_FRIEND_REFUSE_JOIN_ROOM); }

void NetMatchTeamModule::RequestSetState(MatchTeamPlayerState state) { Send(Msg::MATCH_TEAM_FRIEND_SET_STATE, state); }

void NetMatchTeamModule::RequestSetStateAndSetTankShell() {
    const MatchPlayerSetting setting = SelectedSetting();
    // The state is sent as JoinedRoom whatever was reported before, so a change of tank or shell
    // goes together with being merely joined.
    Send(Msg::MATCH_TEAM_FRIEND_SET_STATE_TANK_SHELL, MatchTeamPlayerState::JoinedRoom, setting.tank, setting.shell);
}

void NetMatchTeamModule::RequestLeftRoom() { Send(Msg::MATCH_TEAM_FRIEND_LEFT_ROOM); }

void NetMatchTeamModule::InviteButtonRequestInvite(int fid) {
    const Seats& seats = roomSeats(entity().world());
    // An occupied first seat means that a room exists and the friend is invited into it. Null
    // seats, an empty list or a first id of 0 lead to a new room. The empty test must precede
    // front(), which is undefined on an empty vector.
    if (seats && !seats->empty() && seats->front().id > 0) RequestHostInviteFriend(fid);
    else RequestCreateRoomAndInviteFriend(fid);
}

void NetMatchTeamModule::OnReceiveCreateRoomAndInviteFriendCB(MatchErrorCode err) {
    if (const auto& log = DLog()) log->L("收到创建房间并请求好友的回调:" + std::string(EnumName(err)));
    if (err == MatchErrorCode::Success) return;
    if (const auto& log = DLog()) log->L("创建房间并要求好友的回调，错误码：" + std::string(EnumName(err)));
    // Codes without a text of their own appear in the log only.
    ShowMatchError(err);
}

void NetMatchTeamModule::OnReceiveHostInviteFriendCB(MatchErrorCode err) {
    if (const auto& log = DLog()) log->L("收到请求好友的回调:" + std::string(EnumName(err)));
    if (err == MatchErrorCode::Success) return;
    if (const auto& log = DLog()) log->L("邀请好友失败，错误码：" + std::string(EnumName(err)));
    ShowMatchError(err);
}

void NetMatchTeamModule::OnReceiveFriendInviteByHostCB(int hostID, const std::string& hostNickName) {
    if (const auto& log = DLog()) log->L("好友邀请组队：" + std::to_string(hostID) + " " + hostNickName);
    // The invitation is only passed on. The answer goes out when RequestFriendConfirmJoinRoom or
    // RequestFriendRefuseJoinRoom is called.
    onInviteByHostCB(entity().world()).Invoke(hostID, hostNickName);
}

void NetMatchTeamModule::OnReceiveFriendKickOutByHostCB(bool disbanded) {
    if (const auto& log = DLog()) log->L("好友组队，被房主踢出");
    if (InHomeScene()) AlertView::ShowAlertView(disbanded ? "房间已解散" : "您已被房主移除");
    engine::World& world = entity().world();
    // The seats are cleared before the event, so listeners receive null and can tell that the room
    // is gone.
    roomSeats(world).reset();
    onUpdateRoomSeats(world).Invoke(roomSeats(world));
}

void NetMatchTeamModule::OnReceiveFriendConfirmJoinRoomCB(MatchErrorCode err) {
    if (const auto& log = DLog()) log->L("收到确定加入组队请求:" + std::string(EnumName(err)));
    if (err != MatchErrorCode::Success) {
        AlertView::ShowAlertView("您已被房主移除");
        return;
    }
    // Raised on success alone; a refusal ends with the alert above and does not reach the
    // listeners.
    onReceiveConfirmJoinRoomCB(entity().world()).Invoke(MatchErrorCode::Success);
}

void NetMatchTeamModule::OnReceiveFriendLeftRoomCB() {
    if (InHomeScene()) AlertView::ShowAlertView("您已离开房间");
    engine::World& world = entity().world();
    // The room is given up on the server's reply and not when RequestLeftRoom is sent, so the
    // seats stay valid until leaving is confirmed.
    roomSeats(world).reset();
    onUpdateRoomSeats(world).Invoke(roomSeats(world));
    if (const auto& log = DLog()) log->L("收到玩家离开房间的信息");
}

void NetMatchTeamModule::OnReceiveUpdateRoomSeats(Seats seats, MatchTeamType type) {
    if (const auto& log = DLog()) log->L("收到更新玩家座位信息");
    // The stored setting is handed back in to keep it unchanged. The parameter then refers to the
    // field being assigned, so that assignment is one to itself.
    OnReceiveUpdateRoomSeatsWithRoomSetting(std::move(seats), type, roomSetting(entity().world()));
}

void NetMatchTeamModule::OnReceiveUpdateRoomSeatsWithRoomSetting(Seats seats, MatchTeamType type,
                                                                 const MatchTeamSetting& setting) {
    engine::World& world = entity().world();
    RoomState& state = State(world);
    state.seats = std::move(seats);
    // The parameter has been moved from, so the stored seats are the ones to test.
    if (state.seats) {
        state.type = type;
        state.setting = setting;
    } else {
        // Without seats the type and setting of the push are ignored and the defaults return, so
        // nothing of the old room carries over into the next one.
        state.type = MatchTeamType::Team;
        state.setting = MatchTeamSetting{};
    }
    // Comes after all three fields are written, so a listener that also reads roomType or
    // roomSetting sees values of the same push.
    onUpdateRoomSeats(world).Invoke(state.seats);
}

void RegisterNetMatchTeamModuleTypes() {
    engine::ComponentRegistry::Register<NetMatchTeamModule>("NetMatchTeamModule");
}

}  // namespace game
