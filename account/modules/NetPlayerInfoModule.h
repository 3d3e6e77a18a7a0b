#pragma once
// The feature module for the player's own settings and for the account side
// of stand-alone levels: renaming, asking whether a level may be played
// (then loading it), reporting a finished level and receiving what it paid,
// and the two match settings. The server judges every request and sends the
// changed fields back by player-data push; the replies only say how it went.
#include <cstdint>
#include <functional>
#include <string>

#include "data/store/PlayerDataClass.h"
#include "data/tables/ErrorCode.h"
#include "engine/core/Event.h"
#include "match/game/StandAloneFlowHooks.h"
#include "vocab/TankType.h"
#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

// The finish reply as it travels (JSON text with these member names).
struct FinishLevelReply {
    int32_t coinBonus = 0;
    int32_t levelCubeBonus = 0;
    bool unlockTank = false;
    TankType tankType = TankType::E1;

    // The one form the level flow keeps: the unlocked tank, or 0.
    FinishLevelCallBack Folded() const;
};
template <typename BasicJson>
void from_json(const BasicJson& j, FinishLevelReply& r) {
    r.coinBonus = j.value("coinBonus", 0);
    r.levelCubeBonus = j.value("levelCubeBonus", 0);
    r.unlockTank = j.value("unlockTank", false);
    r.tankType = static_cast<TankType>(j.value("tankType", static_cast<int32_t>(TankType::E1)));
}
template <typename BasicJson>
void to_json(BasicJson& j, const FinishLevelReply& r) {
    j = BasicJson{{"coinBonus", r.coinBonus},
                  {"levelCubeBonus", r.levelCubeBonus},
                  {"unlockTank", r.unlockTank},
                  {"tankType", static_cast<int32_t>(r.tankType)}};
}

class NetPlayerInfoModule : public ClientMsgHandler {
public:
    using FinishLevelAction = std::function<void(const FinishLevelCallBack&)>;

    static NetPlayerInfoModule* Singleton(engine::World& world);
    // The localization key of a rename reply's alert; empty for none.
    static std::string RenameAlertKey(RenameErrcode code);
    // Whether the first level of the tank type after `tType` is open.
    static bool IfNextStageUnlocked(engine::World& world, TankType tType);
    // The member after `currentType` in ascending order; false with E1 for
    // the last member or a value that is not one.
    static bool GetNextTankType(TankType currentType, TankType& nextType);

    // The level flow's account requests go through the module of the world
    // when it has one; without a server the offline player keeps its
    // defaults.
    static void RegisterStandAloneHooks();

    void Init() override;

    void RequestChangeNickName(const std::string& nickName);                                   // 100
    void RequestPlayLevel(TankType tankType, int levelIndex);                                  // 1410
    void RequestFinisheLevel(TankType tankType, int index, char state, FinishLevelAction cb);  // 1420
    void RequestSwitchAllowMatchDownGrade();                                                   // 1450
    void RequestSetMatchLevelLimit(int limit);                                                 // 1451

    void OnReceiveChangeNickName(RenameErrcode code, const std::string& detail);
    void OnReceivePlayLevel(PlayerLevelsErrorCode code);
    void OnReceiveFinishLevel(PlayerLevelsErrorCode code, const FinishLevelReply& reply);

    TankType cacheTankType = TankType::E1;
    int cacheSelectLevelIndex = 0;

private:
    FinishLevelAction onReceiveFinishLevelCB_;
};

}  // namespace game
