/*
 * Sends five kinds of tank request to the account server and reports the codes that come back.
 * Init has to run first: it registers one handler per message and puts the module in its world's
 * slot, where Singleton finds it. A request method only sends, and the handlers capture nothing,
 * so a reply is judged by its own arguments alone. Upgrade replies go to the log; unlock, exchange
 * and sale replies go to the alert view.
 */
#include "account/modules/NetTankInfoModule.h"

#include "account/modules/EconomyText.h"
#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetTankInfoModule>& NetTankInfoModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetTankInfoModule>>::In(world);
}

// A code that names no member is shown by its number.
std::string NameOf(TankErrorCode code) {
    const std::string_view name = EnumName(code);
    return name.empty() ? std::to_string(static_cast<int>(code)) : std::string(name);
}

// Either logger may be null, and the line is then dropped; a success without a logger does not
// fall through to the error log. The failure text is a prefix for NameOf(code), which is why the
// callers' strings end in a colon.
void LogUpgrade(TankErrorCode code, const char* success, const char* failure) {
    if (code == TankErrorCode::Success) {
        if (const auto& log = DLogAccessors::DLog()) log->L(success);
    } else if (const auto& log = DLogAccessors::DLogError()) {
        log->L(failure + NameOf(code));
    }
}
}  // namespace

NetTankInfoModule* NetTankInfoModule::Singleton(engine::World& world) { return NetTankInfoModuleHandle(world).get(); }

void NetTankInfoModule::Init() {
    ClientMsgHandler::Init();
    // A module initialised later in the same world takes the slot over from an earlier one.
    NetTankInfoModuleHandle(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("坦克信息模块已经启动");
    RegisterHandler<TankErrorCode>(Msg::TANK_PROPERTY_UPGRADE,
                                   [](TankErrorCode c) { LogUpgrade(c, "坦克升级属性成功", "坦克升级属性失败:"); });
    RegisterHandler<ErrorCode>(Msg::TANK_UNLOCK_ON_CONDITION, [](ErrorCode c) {
        AlertView::ShowAlertView(c == ErrorCode::Success ? "解锁成功" : "解锁失败");
    });
    RegisterHandler<TankErrorCode>(Msg::TANK_LEVEL_UPGRADE_COMPONENT,
                                   [](TankErrorCode c) { LogUpgrade(c, "坦克升级成功", "坦克升级失败:"); });
    RegisterHandler<ErrorCode>(Msg::TANK_EXCHANGE_COMMON_COMPONENT, [](ErrorCode c) {
        AlertView::ShowAlertView(c == ErrorCode::Success ? "兑换成功" : "兑换失败");
    });
    RegisterHandler<ErrorCode, int>(Msg::TANK_SELL_EXTRA_COMMON_COMPONENT, [](ErrorCode c, int coins) {
        // The coin count is used only on success: 250 coins show as "兑换成功，获得250金币".
        AlertView::ShowAlertView(c == ErrorCode::Success ? FillFormat("兑换成功，获得{0}金币", std::to_string(coins))
                                                         : std::string("兑换失败"));
    });
}

// The outcome is not known on return; it arrives later at the handler Init registered under the
// same message, as with the four requests below.
void NetTankInfoModule::RequestUpgradeTankProperty(TankType tankType, TankProperty propertyType) {
    Send(Msg::TANK_PROPERTY_UPGRADE, tankType, propertyType);
}

void NetTankInfoModule::RequestUnlockTankOnCondition(TankType tankType) {
    Send(Msg::TANK_UNLOCK_ON_CONDITION, tankType);
}

void NetTankInfoModule::RequestUpgradeTankLevelByComponent(TankType tankType) {
    Send(Msg::TANK_LEVEL_UPGRADE_COMPONENT, tankType);
}

void NetTankInfoModule::RequestExchangeTargetTankComponent(TankType tankType, int count) {
    Send(Msg::TANK_EXCHANGE_COMMON_COMPONENT, tankType, count);
}

void NetTankInfoModule::RequestSellTankExtraComponents(TankType tankType, int count) {
    Send(Msg::TANK_SELL_EXTRA_COMMON_COMPONENT, tankType, count);
}

void RegisterNetTankInfoModuleTypes() { engine::ComponentRegistry::Register<NetTankInfoModule>("NetTankInfoModule"); }

}  // namespace game
