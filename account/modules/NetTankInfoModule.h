#pragma once
// The garage's tank requests: property and level upgrades, the unlock of a
// tank whose condition is met, and the trade and sale of tank components.
// The server changes the player document and pushes the changes; the
// replies carry only a code (and, for a sale, the coins gained).
#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ErrorCode.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"

namespace game {

class NetTankInfoModule : public ClientMsgHandler {
public:
    static NetTankInfoModule* Singleton(engine::World& world);

    void Init() override;

    void RequestUpgradeTankProperty(TankType tankType, TankProperty propertyType);  // 900
    void RequestUnlockTankOnCondition(TankType tankType);                           // 910
    void RequestUpgradeTankLevelByComponent(TankType tankType);                     // 920
    void RequestExchangeTargetTankComponent(TankType tankType, int count);          // 930
    void RequestSellTankExtraComponents(TankType tankType, int count);              // 931
};

}  // namespace game
