/*
 * Sends the player's rename, stand-alone level and match-setting requests and turns the replies
 * into alerts, a scene change or a callback. The level flow reaches the module through hooks that
 * look it up in the current world and fall back to the offline defaults when there is none. The
 * level replies do not name the level they answer, so a request leaves the level or the finish
 * action in the module and the reply picks it up. A second request sent before the reply therefore
 * replaces what the first one left.
 */
#include "account/modules/NetPlayerInfoModule.h"

#include <algorithm>
#include <array>

#include "account/modules/EconomyText.h"
#include "data/store/PlayerData.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

engine::Handle<NetPlayerInfoModule>& NetPlayerInfoModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetPlayerInfoModule>>::In(world);
}

// Built at compile time from the tank type list: the first expansion adds up to the array's size
// (0 +1 +1 ...), the second names the members. A type added to the list needs no change here.
constexpr auto kTankTypesAscending = [] {
    std::array<TankType, 0
#define GAME_TANK_COUNT(name, value) +1
               GAME_TANK_TYPES(GAME_TANK_COUNT)
#undef GAME_TANK_COUNT
               >
        types{
#define GAME_TANK_ITEM(name, value) TankType::name,
            GAME_TANK_TYPES(GAME_TANK_ITEM)
#undef GAME_TANK_ITEM
        };
    // GetNextTankType takes the neighbour in this array as the next type, so the order must follow
    // the values, whatever order the list is written in.
    std::sort(types.begin(), types.end());
    return types;
}();

// The hooks receive no world, so it is looked up at the time of the call. Null tells them to use
// the defaults.
NetPlayerInfoModule* ModuleOfCurrentWorld() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? NetPlayerInfoModule::Singleton(*world) : nullptr;
}

}  // namespace

FinishLevelCallBack FinishLevelReply::Folded() const {
    FinishLevelCallBack folded;
    folded.coinBonus = coinBonus;
    folded.levelCubeBonus = levelCubeBonus;
    // Flag and type fold into one number: an unlocked tank whose value is 7 gives 7, while a reply
    // without an unlock gives 0 even though its tankType still holds a value, E1 by default.
    folded.unlockTank = unlockTank ? static_cast<int>(tankType) : 0;
    return folded;
}

NetPlayerInfoModule* NetPlayerInfoModule::Singleton(engine::World& world) {
    return NetPlayerInfoModuleHandle(world).get();
}

std::string NetPlayerInfoModule::RenameAlertKey(RenameErrcode code) {
    // There is no default branch: a number from the server that names no listed code leaves the
    // switch and gets the empty key, for which OnReceiveChangeNickName shows nothing.
    switch (code) {
        case RenameErrcode::Success: return "Alt_Succeeded";
        case RenameErrcode::UnKnown:
        case RenameErrcode::NoRenameCard: return "Alt_Failed";
        case RenameErrcode::TooLong: return "Alt_NickNameTooLong";
        case RenameErrcode::IllegalWord: return "Alt_NickNameSensitive";
        case RenameErrcode::NotSafeStr: return "Alt_NickNameLetterError";
    }
    return {};
}

bool NetPlayerInfoModule::GetNextTankType(TankType currentType, TankType& nextType) {
    const auto* it = std::find(kTankTypesAscending.begin(), kTankTypesAscending.end(), currentType);
    // The test for a value that was not found must come first, because stepping past the end
    // iterator is not allowed.
    if (it == kTankTypesAscending.end() || it + 1 == kTankTypesAscending.end()) {
        nextType = TankType::E1;
        return false;
    }
    nextType = *(it + 1);
    return true;
}

bool NetPlayerInfoModule::IfNextStageUnlocked(engine::World& world, TankType tType) {
    TankType next = TankType::E1;
    // The last tank type has no next stage. Returning here keeps the E1 that GetNextTankType hands
    // back from being looked up as if it were one.
    if (!GetNextTankType(tType, next)) return false;
    const std::string levels = PlayerData::In(world).GetTankLevels(next);
    // The first character stands for the first level: "100" counts as open, "000" as closed, and a
    // tank without level data as closed too.
    return !levels.empty() && levels.front() > '0';
}

void NetPlayerInfoModule::RegisterStandAloneHooks() {
    // Starts from the hooks already registered and replaces three of them, so the others keep what
    // was set before.
    StandAloneFlowHooks::Hooks hooks = StandAloneFlowHooks::Registered();
    // The lambda captures nothing and finds the module on each call, so the hooks may be
    // registered before any module exists and stay valid after one is gone.
    hooks.requestPlayLevel = [](TankType tankType, int index) {
        if (NetPlayerInfoModule* module = ModuleOfCurrentWorld()) return module->RequestPlayLevel(tankType, index);
        StandAloneFlowHooks::DefaultRequestPlayLevel(tankType, index);
    };
    hooks.requestFinishLevel = [](TankType tankType, int index, char state, StandAloneFlowHooks::FinishLevelDone done) {
        if (NetPlayerInfoModule* module = ModuleOfCurrentWorld())
            return module->RequestFinisheLevel(tankType, index, state, std::move(done));
        StandAloneFlowHooks::DefaultRequestFinishLevel(tankType, index, state, done);
    };
    hooks.ifNextStageUnlocked = [](TankType tankType) {
        engine::World* world = engine::World::CurrentOrNull();
        if (world && Singleton(*world)) return IfNextStageUnlocked(*world, tankType);
        return StandAloneFlowHooks::DefaultIfNextStageUnlocked(tankType);
    };
    StandAloneFlowHooks::Register(std::move(hooks));
}

void NetPlayerInfoModule::Init() {
    ClientMsgHandler::Init();
    NetPlayerInfoModuleHandle(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("玩家单机关卡模块启动");
    RegisterHandler<RenameErrcode, std::string>(
        Msg::PLAYER_CHANGE_NICKNAME,
        [this](RenameErrcode code, std::string detail) { OnReceiveChangeNickName(code, detail); });
    RegisterHandler<PlayerLevelsErrorCode>(Msg::PLAYER_PLAY_LEVEL,
                                           [this](PlayerLevelsErrorCode code) { OnReceivePlayLevel(code); });
    RegisterHandler<PlayerLevelsErrorCode, FinishLevelReply>(
        Msg::PLAYER_FINISH_LEVEL,
        [this](PlayerLevelsErrorCode code, FinishLevelReply reply) { OnReceiveFinishLevel(code, reply); });
    // This reply and the next carry no data; they are only logged.
    RegisterHandler<>(Msg::PLAYER_SWITCH_ALLOW_MATCH_DOWN_GRADE, [this] {
        if (const auto& log = DLog()) log->L("设置匹配降级成功");
    });
    RegisterHandler<>(Msg::PLAYER_SET_MATCH_LEVEL_LIMIT, [this] {
        if (const auto& log = DLog()) log->L("设置房间匹配等级");
    });
}

void NetPlayerInfoModule::RequestChangeNickName(const std::string& nickName) {
    // The name is sent as typed; what is wrong with it comes back as a RenameErrcode.
    Send(Msg::PLAYER_CHANGE_NICKNAME, nickName);
}

void NetPlayerInfoModule::OnReceiveChangeNickName(RenameErrcode code, const std::string& detail) {
    const std::string key = RenameAlertKey(code);
    if (key.empty()) return;
    // The offending word is the player's own text: it fills the format as
    // plain text.
    if (code == RenameErrcode::IllegalWord) AlertView::ShowAlertView(LocalizedFormat(key, detail));
    else AlertView::ShowAlertViewByLocalizeKey(key);
}

void NetPlayerInfoModule::RequestPlayLevel(TankType tankType, int levelIndex) {
    if (const auto& log = DLogDetail()) log->L("请求开始单机关卡");
    // Must be set by the time the reply arrives, since OnReceivePlayLevel gets a code alone and
    // loads whatever level is cached.
    cacheTankType = tankType;
    cacheSelectLevelIndex = levelIndex;
    Send(Msg::PLAYER_PLAY_LEVEL, tankType, levelIndex);
}

void NetPlayerInfoModule::OnReceivePlayLevel(PlayerLevelsErrorCode code) {
    if (const auto& log = DLogDetail()) log->L("收到开始游戏关卡");
    if (code == PlayerLevelsErrorCode::Success) {
        TankBaseSceneController::GoToStandAloneScene(cacheTankType, cacheSelectLevelIndex);
        return;
    }
    if (const auto& log = DLogError()) log->L("请求关卡失败，错误码为：" + std::string(EnumName(code)));
    // Only these two refusals are explained to the player; the other failures stay in the log.
    if (code == PlayerLevelsErrorCode::LevelNotUnlocked) AlertView::ShowAlertViewByLocalizeKey("Alt_LevelLocked");
    else if (code == PlayerLevelsErrorCode::DontHaveTank) AlertView::ShowAlertViewByLocalizeKey("Alt_TankLocked");
}

void NetPlayerInfoModule::RequestFinisheLevel(TankType tankType, int index, char state, FinishLevelAction cb) {
    if (const auto& log = DLogDetail()) log->L("请求完成关卡");
    // An action still waiting from an earlier request is dropped here without being called.
    onReceiveFinishLevelCB_ = std::move(cb);
    // The state travels as its character code.
    Send(Msg::PLAYER_FINISH_LEVEL, tankType, index, static_cast<int32_t>(static_cast<unsigned char>(state)));
}

void NetPlayerInfoModule::OnReceiveFinishLevel(PlayerLevelsErrorCode code, const FinishLevelReply& reply) {
    if (const auto& log = DLogDetail()) log->L("收到完成关卡回调");
    if (code != PlayerLevelsErrorCode::Success) {
        if (const auto& log = DLog()) log->L("请求关卡失败，错误码为：" + std::string(EnumName(code)));
        return;  // the action waits for the next reply
    }
    // The member is emptied before the action runs, so each action runs at most once, and one that
    // reports another level from inside can store its successor without having it wiped
    // afterwards.
    if (FinishLevelAction action = std::exchange(onReceiveFinishLevelCB_, nullptr)) action(reply.Folded());
    // Stands apart from the action, so an unlocked tank is announced even when no action was
    // waiting. The tank's name is localized first and then fills the localized sentence.
    if (reply.unlockTank)
        AlertView::ShowAlertView(
            LocalizedFormat("Alt_CongratulationsGot", Localization::Get(TankTypeName(reply.tankType))));
}

void NetPlayerInfoModule::RequestSwitchAllowMatchDownGrade() {
    if (const auto& log = DLogDetail()) log->L("请求切换允许自动匹配降级");
    // The request names no wanted state; it only asks for a switch.
    Send(Msg::PLAYER_SWITCH_ALLOW_MATCH_DOWN_GRADE);
}

void NetPlayerInfoModule::RequestSetMatchLevelLimit(int limit) {
    if (const auto& log = DLogDetail()) log->L("设置匹配切换限制");
    Send(Msg::PLAYER_SET_MATCH_LEVEL_LIMIT, limit);
}

void RegisterNetPlayerInfoModuleTypes() {
    engine::ComponentRegistry::Register<NetPlayerInfoModule>("NetPlayerInfoModule");
}

}  // namespace game
