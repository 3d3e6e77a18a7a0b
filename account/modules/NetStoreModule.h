#pragma once
// The store's feature module: buys tanks and store items with the in-game
// currencies, opens the three kinds of gift box and claims the monthly
// card. The server checks and deducts, applies every change to the player
// document and pushes it; the replies only say how it went, and a gift box
// reply carries what the box gave, for the gift-box views.
//
// The only refusals on the device are the gift boxes' (none owned, the
// daily limit of the Config table reached); every other check is the
// server's.
#include <string>

#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ErrorCode.h"
#include "vocab/TankType.h"
#include "engine/core/Event.h"

namespace game {

class NetStoreModule : public ClientMsgHandler {
public:
    static NetStoreModule* Singleton(engine::World& world);
    // raised with the reply document of a successful opening
    static engine::Event<const JsonValue&>& onReceiveNoramlGiftBoxCB(engine::World& world);
    static engine::Event<const JsonValue&>& onReceiveBattleGiftBoxCB(engine::World& world);
    static engine::Event<const JsonValue&>& onReceiveRoyalGiftBoxCB(engine::World& world);

    static constexpr const char* kDailyLimitText = "已达到每日开启礼盒最大次数，请等待明天刷新后继续开启";

    void Init() override;

    void RequestPurchaseTank(TankType tankType);                    // 1300
    void RequestPurchase(const std::string& itemID);                // 1320, no reply handled
    void RequestPurchaseNew(const std::string& itemID, int count);  // 1321
    void RequestOpenANormalGiftBox();                               // 1330
    void RequestOpenABattleGiftBox();                               // 1340
    void RequestOpenARoyalGiftBox();                                // 1350
    void RequestGetMonthlyCardContent();                            // 1360

    void OnReceivePurchaseTankCallBack(const JsonValue& doc);
    void OnReceivePurchaseCallBack(ErrorCode code);
    void OnReceiveOpenANormalGiftBoxCallBack(const JsonValue& doc);
    void OnReceiveOpenABattleGiftBoxCallBack(const JsonValue& doc);
    void OnReceiveOpenARoyalGiftBoxCallBack(const JsonValue& doc);
    void OnReceiveGetMonthlyCardContent(const JsonValue& doc);

private:
    void RequestOpenGiftBox(const char* ownedField, uint16_t msg, const char* logText);
    static void OnGiftBoxReply(const JsonValue& doc, const char* logText, engine::Event<const JsonValue&>& event);
};

}  // namespace game
