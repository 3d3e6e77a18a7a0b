/*
 * Turns store actions into messages and the replies into alerts or events. Purchases and the
 * monthly card are sent directly, while the three gift box requests share RequestOpenGiftBox,
 * which checks the player data first. Most replies are documents whose "state" must read
 * "success"; the purchase with a count is answered by a bare code. A successful opening raises the
 * event of its kind in the module's world, and the gift box views take the contents from there.
 */
#include "account/modules/NetStoreModule.h"

#include "account/modules/EconomyText.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetStoreModule>& NetStoreModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetStoreModule>>::In(world);
}

// A reply that is no object, lacks the key or holds another type there gives an empty string
// instead of an exception. Callers can therefore compare the result directly: a "state" of 1
// simply does not equal "success".
std::string TextOf(const JsonValue& doc, const char* key) {
    const auto it = doc.is_object() ? doc.find(key) : doc.end();
    return doc.is_object() && it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool Succeeded(const JsonValue& doc) { return TextOf(doc, "state") == "success"; }

// Only a whole JSON number is read. A missing key, the text "5" or a fraction such as 5.5 gives 0,
// so a result of 0 does not prove that the reply contained one.
int IntOf(const JsonValue& doc, const char* key) {
    if (!doc.is_object()) return 0;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return 0;
    return static_cast<int>(it->get<int64_t>());
}
}  // namespace

NetStoreModule* NetStoreModule::Singleton(engine::World& world) { return NetStoreModuleHandle(world).get(); }

// The three gift box events have the same C++ type, so the tag struct is what separates them
// within a world. Sharing a tag would make two kinds raise the same event.
engine::Event<const JsonValue&>& NetStoreModule::onReceiveNoramlGiftBoxCB(engine::World& world) {
    return engine::WorldLocal<engine::Event<const JsonValue&>, struct NormalGiftBoxTag>::In(world);
}
engine::Event<const JsonValue&>& NetStoreModule::onReceiveBattleGiftBoxCB(engine::World& world) {
    return engine::WorldLocal<engine::Event<const JsonValue&>, struct BattleGiftBoxTag>::In(world);
}
engine::Event<const JsonValue&>& NetStoreModule::onReceiveRoyalGiftBoxCB(engine::World& world) {
    return engine::WorldLocal<engine::Event<const JsonValue&>, struct RoyalGiftBoxTag>::In(world);
}

void NetStoreModule::Init() {
    ClientMsgHandler::Init();
    NetStoreModuleHandle(entity().world()) = this;
    RegisterHandler(Msg::STORE_PURCHASE_TANK, [this](const JsonValue& j) { OnReceivePurchaseTankCallBack(j); });
    // Unlike its neighbours, this reply is an ErrorCode and not a document, so the handler names
    // its type.
    RegisterHandler<ErrorCode>(Msg::STORE_PURCHASE_NEW_1_1_34, [this](ErrorCode c) { OnReceivePurchaseCallBack(c); });
    RegisterHandler(Msg::STORE_OPEN_NOR_GIFTBOX,
                    [this](const JsonValue& j) { OnReceiveOpenANormalGiftBoxCallBack(j); });
    RegisterHandler(Msg::STORE_OPEN_BATTLE_GIFTBOX,
                    [this](const JsonValue& j) { OnReceiveOpenABattleGiftBoxCallBack(j); });
    RegisterHandler(Msg::STORE_OPEN_ROYAL_GIFTBOX,
                    [this](const JsonValue& j) { OnReceiveOpenARoyalGiftBoxCallBack(j); });
    RegisterHandler(Msg::STORE_GET_MCARD_CONTENT, [this](const JsonValue& j) { OnReceiveGetMonthlyCardContent(j); });
    if (const auto& log = DLogModule()) log->L("商城模块启动");
}

// The tank travels by name inside the document, so the text from TankTypeName has to match what
// the server knows.
void NetStoreModule::RequestPurchaseTank(TankType tankType) {
    const std::string name(TankTypeName(tankType));
    if (const auto& log = DLog()) log->L("请求购买坦克:" + name);
    Send(Msg::STORE_PURCHASE_TANK, JsonValue{{"type", "tank"}, {"tank_type", name}});
}

void NetStoreModule::RequestPurchase(const std::string& itemID) {
    if (const auto& log = DLogDetail()) log->L("请求购买：" + itemID);
    Send(Msg::STORE_PURCHASE_LEGACY, JsonValue{{"item_id", itemID}});
}

// Item and count go as two separate arguments, where RequestPurchase wraps its item in a document.
void NetStoreModule::RequestPurchaseNew(const std::string& itemID, int count) {
    if (const auto& log = DLogDetail()) log->L("请求购买：" + itemID + " " + std::to_string(count));
    Send(Msg::STORE_PURCHASE_NEW_1_1_34, itemID, count);
}

void NetStoreModule::RequestOpenANormalGiftBox() {
    RequestOpenGiftBox("normal_gift_box", Msg::STORE_OPEN_NOR_GIFTBOX, "请求打开一个常规礼盒");
}
void NetStoreModule::RequestOpenABattleGiftBox() {
    RequestOpenGiftBox("battle_gift_box", Msg::STORE_OPEN_BATTLE_GIFTBOX, "请求打开一个对战礼盒");
}
void NetStoreModule::RequestOpenARoyalGiftBox() {
    RequestOpenGiftBox("royal_gift_box", Msg::STORE_OPEN_ROYAL_GIFTBOX, "请求打开一个高级礼盒");
}

// The ownedField is the player data entry that counts the boxes of this kind. Ownership is checked
// before the daily limit, so a player without a box is told to buy one even when the limit has
// been reached. Neither count is changed here; both move only with the player data.
void NetStoreModule::RequestOpenGiftBox(const char* ownedField, uint16_t msg, const char* logText) {
    if (const auto& log = DLog()) log->L(logText);
    const PlayerData& data = PlayerData::In(entity().world());
    if (data.GetInt(ownedField) <= 0) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_PleaseBuyGiftBox");
        return;
    }
    // One daily count for all three kinds.
    if (data.GetInt("open_box_total_times") < Tables::In(entity().world()).DefaultConfig().gift_box_daily_limit)
        Send(msg);
    else AlertView::ShowAlertView(kDailyLimitText);
}

void NetStoreModule::RequestGetMonthlyCardContent() {
    if (const auto& log = DLog()) log->L("请求领取月卡内容");
    Send(Msg::STORE_GET_MCARD_CONTENT);
}

void NetStoreModule::OnReceivePurchaseTankCallBack(const JsonValue& doc) {
    if (Succeeded(doc)) {
        if (const auto& log = DLog()) log->L("购买成功");
        AlertView::ShowAlertViewByLocalizeKey("Alt_PurchaseSucceeded");
        return;
    }
    if (const auto& log = DLog()) log->L("购买失败");
    // A failure without an error_code gets the general text. One that carries it is matched by
    // name below, so that a shortage of coins or cubes gets its own message.
    if (!doc.is_object() || !doc.contains("error_code")) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_PurchaseFailed");
        return;
    }
    const std::string error = TextOf(doc, "error_code");
    if (error == "NoEnoughCoin") AlertView::ShowAlertViewByLocalizeKey("Alt_NoEnoughCoin");
    else if (error == "NoEnoughCube") AlertView::ShowAlertViewByLocalizeKey("Alt_NoEnoughCube");
}

// Success is the only code told apart; a shortage of money shows the same text as other failures,
// unlike in the tank purchase.
void NetStoreModule::OnReceivePurchaseCallBack(ErrorCode code) {
    const bool ok = code == ErrorCode::Success;
    if (const auto& log = DLog()) log->L(ok ? "购买成功" : "购买失败");
    AlertView::ShowAlertViewByLocalizeKey(ok ? "Alt_PurchaseSucceeded" : "Alt_PurchaseFailed");
}

// The caller passes the event of its kind, which lets one body serve all three. Subscribers
// receive the whole reply and are called only on success; a failure is logged, with no alert and
// no event, so a view waiting for the event hears nothing.
void NetStoreModule::OnGiftBoxReply(const JsonValue& doc, const char* logText, engine::Event<const JsonValue&>& event) {
    if (const auto& log = DLog()) log->L(logText);
    if (Succeeded(doc)) {
        event.Invoke(doc);
        return;
    }
    if (const auto& log = DLog()) log->L("礼盒打开错误！");
}

// The event is looked up through the module's own world, so subscribers of another world are not
// called.
void NetStoreModule::OnReceiveOpenANormalGiftBoxCallBack(const JsonValue& doc) {
    OnGiftBoxReply(doc, "收到普通礼盒回调", onReceiveNoramlGiftBoxCB(entity().world()));
}
void NetStoreModule::OnReceiveOpenABattleGiftBoxCallBack(const JsonValue& doc) {
    OnGiftBoxReply(doc, "收到对战礼盒回调", onReceiveBattleGiftBoxCB(entity().world()));
}
void NetStoreModule::OnReceiveOpenARoyalGiftBoxCallBack(const JsonValue& doc) {
    OnGiftBoxReply(doc, "收到高级礼盒回调", onReceiveRoyalGiftBoxCB(entity().world()));
}

void NetStoreModule::OnReceiveGetMonthlyCardContent(const JsonValue& doc) {
    // This runs before the success check, so a refused claim without a count is logged as 0.
    if (const auto& log = DLog()) log->L("收到月卡内容回调：" + std::to_string(IntOf(doc, "count")));
    // A refused claim names nothing it gave: it never shows the claim's text.
    if (!Succeeded(doc)) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
        return;
    }
    // A reply with count 100 and bonus_type "coin" passes 100 and "coin" to CountWithWord, and the
    // result fills the Alt_HaveGot text. Missing fields would arrive as 0 and an empty word.
    AlertView::ShowAlertView(
        LocalizedFormat("Alt_HaveGot", CountWithWord(IntOf(doc, "count"), TextOf(doc, "bonus_type"))));
}

void RegisterNetStoreModuleTypes() { engine::ComponentRegistry::Register<NetStoreModule>("NetStoreModule"); }

}  // namespace game
