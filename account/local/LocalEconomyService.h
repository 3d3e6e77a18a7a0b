#pragma once
// The local account server's economy: the store and gift boxes (1300 to
// 1360), tank and shell upgrades (810 to 931), the free supply and the
// advertisement rewards (210 to 230), the sign-in and the new-player gift
// (300, 301, 350) and exchange codes (700). Prices, rewards and limits come
// from the server's own tables; every change lands in the player document,
// is stored, and is pushed (additions as 51, changes as 50) before the
// reply, so the client's reply handler already sees the new values.
//
// Nothing the client sends is trusted: ids, counts and codes are checked and
// refused with the reply's error code, and every limit (currency, daily
// counts, levels, one redemption per code) is enforced here. The service
// keeps nothing per connection: the player of a link is the login
// service's.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "wire/dispatch/BaseMsgHandler.h"
#include "account/local/LocalPlayerStore.h"
#include "framework/tools/STool.h"

namespace game {

class LocalAccountServer;
class LocalLoginService;
class Tables;

class LocalEconomyService : public BaseMsgHandler {
public:
    // One exchange code. A one-time code shares its group with others, of
    // which a player redeems one; every code is redeemed once per player.
    struct ExchangeCode {
        std::string group;
        bool oneTime = false;
        std::optional<DateTime> expires;
        JsonValue rewards = JsonValue::object();  // reward kind -> count
    };

    static constexpr size_t MAX_CODE_LENGTH = 64;
    static constexpr size_t MAX_CODES = 10000;
    static constexpr size_t MAX_REDEEMED = 256;  // codes remembered per player
    static constexpr int MAX_PURCHASE_COUNT = 99;
    // Diamonds the monthly card gives each day.
    int monthCardDailyDiamond = 30;

    void InitComponent() override;
    void Init() override;

    // Codes come from "exchange_codes.json" in the server's data folder
    // ({"CODE": {"group": ..., "one_time": bool, "expires": "YYYY-MM-DD
    // HH:MM:SS", "rewards": {...}}}) and from here.
    bool AddExchangeCode(const std::string& code, ExchangeCode entry);
    // The present time of every day and interval rule; tests set it.
    std::function<DateTime()> utcNow = [] { return STool::UtcNow(); };
    // Seeds the gift boxes' draws.
    void Seed(uint32_t seed) { random_.seed(seed); }

private:
    struct Change;
    using Action = std::function<void(Change&)>;

    // Runs the action on the link's player; stores and pushes what it
    // changed. False when the link has no player or the store failed.
    bool Apply(BaseConn& conn, const Action& action);
    template <typename... A>
    void ReplyArgs(BaseConn& conn, uint16_t msg, const A&... args);
    void Push(BaseConn& conn, uint16_t msg, const JsonValue& doc);

    // The server's world's tables: its own copies (LocalTableService).
    Tables& tables() const;
    void LoadExchangeCodes();
    bool NewDay(const Change& c, const char* dateKey) const;

    // the handlers
    void OnPurchaseTank(BaseConn& conn, const JsonValue& rq);
    void OnPurchase(BaseConn& conn, const std::string& itemId, int count);
    void OnOpenGiftBox(BaseConn& conn, uint16_t msg, int boxType);
    void OnMonthlyCard(BaseConn& conn);
    void OnShellUpgrade(BaseConn& conn, int shell);
    void OnShellSell(BaseConn& conn, uint16_t msg, int shell, std::optional<int> count);
    void OnTankPropertyUpgrade(BaseConn& conn, int tank, int property);
    void OnTankLevelUpgrade(BaseConn& conn, uint16_t msg, int tank);
    void OnTankUnlockOnCondition(BaseConn& conn, int tank);
    void OnTankExchangeComponent(BaseConn& conn, int tank, int count);
    void OnTankSellComponent(BaseConn& conn, int tank, int count);
    void OnFreeSupply(BaseConn& conn, bool adWatched);
    void OnPvpAdBonus(BaseConn& conn);
    void OnSign(BaseConn& conn, uint16_t msg, bool extra);
    void OnNewPlayerGift(BaseConn& conn);
    void OnExchangeCode(BaseConn& conn, const std::string& code);

    engine::Handle<LocalAccountServer> server_;
    engine::Handle<LocalLoginService> login_;
    std::map<std::string, ExchangeCode, std::less<>> codes_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace game
