/*
 * Answers the client's requests to spend or earn goods on the local server: store purchases, gift
 * boxes, shell and tank upgrades, sales, daily rewards and exchange codes. Init ties message
 * numbers to handlers, and a handler does its work in an action passed to Apply, which finds the
 * player of the link, runs the action, saves and pushes what changed. The action edits the player
 * through a Change, which keeps the saved data and the pushes in step. A handler replies only when
 * Apply returns true, so a refusal is answered but an unknown link or a failed save is met with
 * silence. Actions check every refusal they report before they take payment.
 */
#include "account/local/LocalEconomyService.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "data/tables/ValueAlgorithmCommon.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "data/tables/CurrencyType.h"
#include "data/tables/ErrorCode.h"
#include "data/tables/TableReader.h"
#include "data/tables/TankProperty.h"
#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"
#include "engine/app/Application.h"
#include "engine/app/AtomicFile.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// Player-record counters a reward may raise; nothing else is granted by name.
constexpr std::string_view kCounters[] = {
    "coin",        "cube",       "diamond",         "common_components", "star_cube",
    "rename_card", "task_point", "normal_gift_box", "battle_gift_box",   "royal_gift_box"};

// Shell levels run from 0 to this value. It matches the four steps CostAt can price, so raising it
// alone would leave the new level without a price. Fragments can be sold only at this level.
constexpr int kShellMaxLevel = 4;
// A property may rise to this many levels times (tank level + 1), and the tank may level up only
// when its properties have reached that cap. At tank level 2 the cap is 5 * 3 = 15.
constexpr int kPropertyLevelsPerTankLevel = 5;

// Decides what may be paid or granted by name. Store costs and shell sale rewards are tested with
// it too, so a table row can't reach a record field outside the list.
bool IsCounter(std::string_view key) {
    return std::find(std::begin(kCounters), std::end(kCounters), key) != std::end(kCounters);
}

// Reads a number without trusting its form: a missing key, a text or a fraction gives 0, and a
// value outside int is clamped, so 3000000000 reads as 2147483647. A caller can't tell a missing
// field from a stored 0.
int IntIn(const JsonValue& doc, std::string_view key) {
    if (!doc.is_object()) return 0;
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return 0;
    return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), INT_MIN, INT_MAX));
}

// The sum is formed in 64 bits and then clamped, so a full counter stays full instead of wrapping:
// 2147483000 + 1000 gives 2147483647.
int SaturatingAdd(int a, int64_t b) { return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX)); }

// The cast accepts any number a client sends, so the name lookup is the real test: a number
// without a name is no tank.
std::optional<TankType> TankOf(int id) {
    const auto type = static_cast<TankType>(id);
    if (TankTypeName(type).empty()) return std::nullopt;
    return type;
}

// Same test as TankOf: the number counts as a shell only if the enum has a name for it.
bool IsShell(int id) { return !ExplosionObjectTypeName(static_cast<ExplosionObjectType>(id)).empty(); }

// The record field of an upgradable tank property; empty for the tank level.
std::string_view PropertyField(TankProperty p) {
    // An empty result must not be used as a field name. Callers take their properties from
    // PropertiesOf, or test against it first, and those all have a field here.
    switch (p) {
        case TankProperty::Health: return "health";
        case TankProperty::Armor: return "armor";
        case TankProperty::Damage: return "damage";
        case TankProperty::InnerDefence: return "inner_defence";
        case TankProperty::Skill1: return "skill1";
        case TankProperty::Skill2: return "skill2";
        default: return {};
    }
}

// Skills by the tank's class: up to 1000 none, to 2000 one, above two.
int SkillCount(int tankId) { return tankId > 2000 ? 2 : tankId > 1000 ? 1 : 0; }

// Lists what the tank can upgrade, which is also what must be at its cap before a tank level-up.
// Id 700 gives four properties, 1500 adds Skill1, 2500 adds both skills.
std::vector<TankProperty> PropertiesOf(int tankId) {
    std::vector<TankProperty> out = {TankProperty::Health, TankProperty::Armor, TankProperty::Damage,
                                     TankProperty::InnerDefence};
    if (SkillCount(tankId) >= 1) out.push_back(TankProperty::Skill1);
    if (SkillCount(tankId) >= 2) out.push_back(TankProperty::Skill2);
    return out;
}

// Each entry of upgrade_cost stands for one level-up, so a row with three entries lets the tank go
// from 0 to 3. Only the number of entries matters here, not their values.
int MaxTankLevel(const TankPropertiesTableData& row) { return static_cast<int>(row.upgrade_cost.size()); }

// The step is the level being reached, not the present one. With coin true the price is in coins,
// otherwise in fragments. A step outside 1 to 4 gives -1, which the caller must refuse before
// paying.
int CostAt(const ShellRarityCostTableData& r, int step, bool coin) {
    switch (step) {
        case 1: return coin ? r.cost_coin1 : r.cost_count1;
        case 2: return coin ? r.cost_coin2 : r.cost_count2;
        case 3: return coin ? r.cost_coin3 : r.cost_count3;
        case 4: return coin ? r.cost_coin4 : r.cost_count4;
        default: return -1;
    }
}

// Coins one spare component of the tank sells for, by the tank's class.
int ComponentPrice(Tables& tables, int tankId) {
    // The class borders are the same as in SkillCount: ids up to 1000, up to 2000, and above.
    const ConfigTableData& c = tables.DefaultConfig();
    return tankId <= 1000   ? c.sell_component_coin_0
           : tankId <= 2000 ? c.sell_component_coin_1
                            : c.sell_component_coin_2;
}

// Components the tank still needs for its remaining levels.
int ComponentsStillNeeded(Tables& tables, int tankId, int tankLevel) {
    // Cost row L pays for going from level L to L + 1, so the sum starts at the present level. A
    // tank at level 1 of 3 needs rows 1 and 2. A tank without a properties row needs 0.
    const auto* row = tables.TankPropertiesRow(tankId);
    int64_t need = 0;
    for (int level = std::max(0, tankLevel); row && level < MaxTankLevel(*row); ++level)
        if (const auto* cost = tables.TankUpgradeCostRow(level)) need += cost->component_cost;
    // Summed in 64 bits and capped, so a large total can't turn negative and make components look
    // spare.
    return static_cast<int>(std::min<int64_t>(need, INT_MAX));
}

// Starts each level and counter at 0, so the client receives a record with all its fields present
// rather than having to guess the missing ones.
JsonValue NewTankRecord(int id) {
    JsonValue r = JsonValue::object();
    for (const char* f :
         {"tank_level", "health", "armor", "damage", "inner_defence", "skill1", "skill2", "components", "talent",
          "daily_damage", "daily_kill", "daily_win", "weekly_damage", "weekly_kill", "weekly_win"})
        r[f] = 0;
    r["tank_id"] = id;
    return r;
}

// Level and fragments start at 0: owning the shell is shown by the record's existence, not by a
// level of 1.
JsonValue NewShellRecord(int id) {
    JsonValue r = JsonValue::object();
    for (const char* f : {"shell_level", "shell_frag_count", "daily_damage", "daily_kill", "daily_win", "weekly_damage",
                          "weekly_kill", "weekly_win"})
        r[f] = 0;
    r["shell_id"] = id;
    return r;
}

// A text field of the record holding a JSON list of texts.
std::vector<std::string> ListIn(const JsonValue& record, const char* key) {
    // The field is text that itself contains JSON, such as a quoted array, so it is parsed a
    // second time. A missing, unreadable or non-array value gives an empty list, and entries that
    // aren't text are dropped.
    std::vector<std::string> out;
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return out;
    const auto doc = engine::ParseOutsideJson<JsonValue>(it->get<std::string>());
    if (!doc || !doc->is_array()) return out;
    for (const JsonValue& v : *doc)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace

// What one request changed in a player: the record and groups in place, and
// the pushes that tell the client.
struct LocalEconomyService::Change {
    // Refers to the player object that Apply holds for this one request. Edits reach the store
    // only if Apply saves it, so an action must not expect them to last before that.
    LocalPlayerStore::Player& player;
    // Taken once per request, so the day checks, expiry checks and stored stamps of one action
    // agree even when it runs across midnight.
    DateTime now;
    JsonValue changed = JsonValue::object();  // 50
    JsonValue added = JsonValue::object();    // 51
    JsonValue rewards = JsonValue::object();  // what the reply reports

    int Int(std::string_view key) const { return IntIn(player.record, key); }
    // The offset comes from the player record, so it is held to the range of real UTC offsets
    // before the day checks use it. A missing one means 0.
    int TimeZone() const { return std::clamp(Int("time_zone"), -12, 14); }
    template <typename V>
    void Set(const std::string& key, const V& value) {
        // Both writes are needed. Apply decides whether to save by looking at what was noted in
        // changed and added, so a value written to the record alone could be lost and would not be
        // pushed.
        player.record[key] = value;
        changed[key] = value;
    }
    // A negative n spends. Nothing here stops at zero, so the caller must check the balance first.
    void Add(const std::string& key, int64_t n) { Set(key, SaturatingAdd(Int(key), n)); }
    // Stores the request's UTC time as text, the form NewDay parses again on the next claim.
    void SetNow(const std::string& key) { Set(key, STool::ToMysqlTimeStr(now)); }

    // A record of a group, or null.
    JsonValue* Record(const char* group, int id) {
        // Indexing creates a missing group, and a group of the wrong type is replaced by an empty
        // object, so the lookup below is valid. Use the returned pointer at once: adding records
        // or groups may move what it points to.
        JsonValue& g = player.groups[group];
        if (!g.is_object()) g = JsonValue::object();
        const auto it = g.find(std::to_string(id));
        return it == g.end() || !it->is_object() ? nullptr : &*it;
    }
    // Gives 0 both for a missing record and for a zero field. Callers that must tell them apart
    // ask Record first.
    int Field(const char* group, int id, std::string_view field) {
        const JsonValue* r = Record(group, id);
        return r ? IntIn(*r, field) : 0;
    }
    void SetField(const char* group, int id, const std::string& field, int value) {
        // Without a record nothing is written, so a field can't bring a tank or shell into being.
        // AddRecord has to come first.
        JsonValue* r = Record(group, id);
        if (!r) return;
        (*r)[field] = value;
        // A record added by this same change goes out whole with the addition.
        if (added.contains(group) && added[group].contains(std::to_string(id))) {
            // The addition carries the record as text made when it was added, so it is made again
            // after each edit. A new shell granted with a count of 5 is first noted with 0
            // fragments and then rewritten with 4.
            added[group][std::to_string(id)] = r->dump();
            return;
        }
        // Only the touched field is sent, nested by group, id and field name, so the rest of the
        // record stays as the client has it.
        changed[group][std::to_string(id)][field] = value;
    }
    void AddRecord(const char* group, int id, JsonValue record) {
        // The text must be made before the move on the next line, which leaves the record without
        // its contents. An existing record with this id would be replaced, so callers check
        // ownership first.
        added[group][std::to_string(id)] = record.dump();
        player.groups[group][std::to_string(id)] = std::move(record);
    }
    // Counts for the same key add up, so a sign-in that gives coins twice reports one sum. This
    // feeds replies only and changes nothing in the player.
    void Reward(const std::string& key, int count) { rewards[key] = IntIn(rewards, key) + count; }

    // Grants one reward by the name the tables use: a counter of the
    // record, a tank or a shell (a shell owned already gives fragments).
    bool Grant(const std::string& content, int count) {
        // A zero or negative count is refused, so a reward can never take something away. The
        // false result is what makes OnPurchase give the price back.
        if (count <= 0) return false;
        if (IsCounter(content)) {
            Add(content, count);
            Reward(content, count);
            return true;
        }
        // Comparing the text with the enum's own name demands the exact name, so any other form
        // the parser might accept is not granted.
        if (const auto tank = ParseEnum<TankType>(content); tank && content == TankTypeName(*tank)) {
            const int id = static_cast<int>(*tank);
            // Ownership turns the meaning of count around: for an owned tank it is the number of
            // common components, for a new one it is ignored and a single tank is given.
            if (Record("tank", id)) {
                // Owned already: the tank's worth in common components.
                Add("common_components", count);
                // Reported under what was really given, so the reply doesn't announce a second
                // tank.
                Reward("common_components", count);
            } else {
                AddRecord("tank", id, NewTankRecord(id));
                Reward(content, 1);
            }
            return true;
        }
        if (const auto shell = ParseEnum<ExplosionObjectType>(content);
            shell && content == ExplosionObjectTypeName(*shell)) {
            const int id = static_cast<int>(*shell);
            // The first unit unlocks the shell and the rest become fragments. A count of 5 gives a
            // new owner the shell and 4 fragments, and an earlier owner 5 fragments; a count of 1
            // gives a new owner the shell alone.
            int frags = count;
            if (!Record("shell", id)) {
                AddRecord("shell", id, NewShellRecord(id));
                --frags;
            }
            if (frags > 0)
                SetField("shell", id, "shell_frag_count", SaturatingAdd(Field("shell", id, "shell_frag_count"), frags));
            // Reports the full count in both cases, including the unit that became the shell
            // itself.
            Reward(content, count);
            return true;
        }
        // Unknown names change nothing, so the caller's other rewards still stand. Only OnPurchase
        // looks at the false result.
        DLoger::LError("经济服务：未知的奖励类型，已跳过");
        return false;
    }
};

void LocalEconomyService::InitComponent() {
    BaseMsgHandler::InitComponent();
    // May be missing: ReplyArgs then sends on the link directly.
    server_ = entity().GetComponent<LocalAccountServer>();
    login_ = entity().GetComponent<LocalLoginService>();
    // Only logged here, since the component can still start; Apply then refuses each request
    // because it can't find a player.
    if (!login_) DLoger::LError(entity().name() + "：LocalEconomyService没有找到LocalLoginService");
    LoadExchangeCodes();
}

// Looked up through the entity's world on each call, so no pointer to the tables is kept here.
Tables& LocalEconomyService::tables() const { return Tables::In(entity().world()); }

void LocalEconomyService::Init() {
    BaseMsgHandler::Init();
    // Handlers registered without argument types take the JSON body or nothing. The others name
    // their argument types in the order the message carries them, so those types must match what
    // the client sends.
    RegisterHandler(Msg::STORE_PURCHASE_TANK, [this](BaseConn& c, const JsonValue& rq) { OnPurchaseTank(c, rq); });
    // The legacy purchase is answered by nothing; it buys nothing either.
    RegisterHandler(Msg::STORE_PURCHASE_LEGACY, [](BaseConn&, const JsonValue&) {});
    RegisterHandler<std::string, int>(Msg::STORE_PURCHASE_NEW_1_1_34,
                                      [this](BaseConn& c, const std::string& item, int n) { OnPurchase(c, item, n); });
    // The three boxes share one handler. Each passes its own message number, so the answer returns
    // under the number the client asked with.
    RegisterHandler(Msg::STORE_OPEN_NOR_GIFTBOX, [this](BaseConn& c) {
        OnOpenGiftBox(c, Msg::STORE_OPEN_NOR_GIFTBOX, static_cast<int>(GiftBoxType::normal_gift_box));
    });
    RegisterHandler(Msg::STORE_OPEN_BATTLE_GIFTBOX, [this](BaseConn& c) {
        OnOpenGiftBox(c, Msg::STORE_OPEN_BATTLE_GIFTBOX, static_cast<int>(GiftBoxType::battle_gift_box));
    });
    RegisterHandler(Msg::STORE_OPEN_ROYAL_GIFTBOX, [this](BaseConn& c) {
        OnOpenGiftBox(c, Msg::STORE_OPEN_ROYAL_GIFTBOX, static_cast<int>(GiftBoxType::royal_gift_box));
    });
    RegisterHandler(Msg::STORE_GET_MCARD_CONTENT, [this](BaseConn& c) { OnMonthlyCard(c); });
    RegisterHandler<int>(Msg::SHELLS_UPGRADE, [this](BaseConn& c, int s) { OnShellUpgrade(c, s); });
    // No count means all fragments the shell has; the message registered next names an amount.
    RegisterHandler<int>(Msg::SHELLS_SELL,
                         [this](BaseConn& c, int s) { OnShellSell(c, Msg::SHELLS_SELL, s, std::nullopt); });
    RegisterHandler<int, int>(Msg::SHELLS_SELL_AMOUNT,
                              [this](BaseConn& c, int s, int n) { OnShellSell(c, Msg::SHELLS_SELL_AMOUNT, s, n); });
    RegisterHandler<int, int>(Msg::TANK_PROPERTY_UPGRADE,
                              [this](BaseConn& c, int t, int p) { OnTankPropertyUpgrade(c, t, p); });
    RegisterHandler<int>(Msg::TANK_UNLOCK_ON_CONDITION, [this](BaseConn& c, int t) { OnTankUnlockOnCondition(c, t); });
    // The same level-up can also arrive as a property upgrade, so the handler is told which
    // message to answer.
    RegisterHandler<int>(Msg::TANK_LEVEL_UPGRADE_COMPONENT,
                         [this](BaseConn& c, int t) { OnTankLevelUpgrade(c, Msg::TANK_LEVEL_UPGRADE_COMPONENT, t); });
    RegisterHandler<int, int>(Msg::TANK_EXCHANGE_COMMON_COMPONENT,
                              [this](BaseConn& c, int t, int n) { OnTankExchangeComponent(c, t, n); });
    RegisterHandler<int, int>(Msg::TANK_SELL_EXTRA_COMMON_COMPONENT,
                              [this](BaseConn& c, int t, int n) { OnTankSellComponent(c, t, n); });
    RegisterHandler<bool>(Msg::FREESUPPLY_REQUESTSUPPLY, [this](BaseConn& c, bool ad) { OnFreeSupply(c, ad); });
    RegisterHandler(Msg::FREESUPPLY_PVP_AD_BONUS, [this](BaseConn& c) { OnPvpAdBonus(c); });
    // The revive happens in the stand-alone level; the server only hears of it.
    RegisterHandler(Msg::FREESUPPLY_PVE_AD_REVIVE, [](BaseConn&) {});
    // The plain sign-in never earns the extra coins. The second message passes on the client's
    // flag and gets the rewards in its reply.
    RegisterHandler(Msg::SIGNREWARD_REQUESTTODAY,
                    [this](BaseConn& c) { OnSign(c, Msg::SIGNREWARD_REQUESTTODAY, false); });
    RegisterHandler<bool>(Msg::SIGNREWARD_REQUESTTODAY_AD,
                          [this](BaseConn& c, bool extra) { OnSign(c, Msg::SIGNREWARD_REQUESTTODAY_AD, extra); });
    RegisterHandler(Msg::NPGIFT_GET_GIFT, [this](BaseConn& c) { OnNewPlayerGift(c); });
    RegisterHandler<std::string>(Msg::EXCHANGECODE,
                                 [this](BaseConn& c, const std::string& code) { OnExchangeCode(c, code); });
}

// ---- plumbing

bool LocalEconomyService::Apply(BaseConn& conn, const Action& action) {
    // The link's address leads to the player id, and the id to the player data. If any step fails
    // the action doesn't run, and the false result keeps the handler from replying.
    LocalLoginService* login = login_.get();
    LocalPlayerStore* store = login ? login->Store() : nullptr;
    const auto id = login ? login->LinkedPlayer(conn.Address()) : std::nullopt;
    auto player = store && id ? store->Find(*id) : std::nullopt;
    if (!player) {
        if (const auto& log = DLogModule()) log->L("经济请求来自未登入的连接，已忽略：" + conn.Address());
        return false;
    }
    Change change{*player, utcNow()};
    action(change);
    // A refusing action leaves both notes empty. That skips the save and still returns true, so
    // the handler can send the reason.
    if (change.changed.empty() && change.added.empty()) return true;
    // Saved before anything is sent. If the save fails the client hears neither the pushes nor a
    // success reply, and so can't show goods the store doesn't hold.
    if (!store->Save(*player)) return false;
    // Additions go out before changes, and the handler's reply follows once Apply returns. The
    // client therefore has the new state when it reads the result.
    if (!change.added.empty()) Push(conn, Msg::CHANGE_PROPERTY_ADD_SUB_DATA, change.added);
    if (!change.changed.empty()) Push(conn, Msg::CHANGE_PROPERTY, change.changed);
    return true;
}

void LocalEconomyService::Push(BaseConn& conn, uint16_t msg, const JsonValue& doc) { ReplyArgs(conn, msg, doc); }

// Uses the account server's sender when the entity has that component, otherwise the link's own,
// with the same message number and arguments.
template <typename... A>
void LocalEconomyService::ReplyArgs(BaseConn& conn, uint16_t msg, const A&... args) {
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, msg, args...);
    else conn.Send(msg, args...);
}

bool LocalEconomyService::NewDay(const Change& c, const char* dateKey) const {
    // A missing or unreadable date counts as a new day, so a first claim is allowed. Any
    // difference other than None will do, a new month included, and the player's time zone is used
    // in the comparison.
    const auto it = c.player.record.find(dateKey);
    const auto last =
        it != c.player.record.end() && it->is_string() ? STool::TryToDateTime(it->get<std::string>()) : std::nullopt;
    if (!last) return true;
    return STool::IsNewDate(*last, c.TimeZone(), c.now) != DateDifState::None;
}

// ---- store

namespace {
// The name the client reads from a refused purchase.
const char* ShortageName(CurrencyType c) {
    switch (c) {
        case CurrencyType::coin: return "NoEnoughCoin";
        case CurrencyType::cube: return "NoEnoughCube";
        case CurrencyType::diamond: return "NoEnoughDiamond";
    }
    // Reached only by a value outside the three cases, which a cast could produce.
    return "NoEnoughCurrency";
}
}  // namespace

void LocalEconomyService::OnPurchaseTank(BaseConn& conn, const JsonValue& rq) {
    // Starts as a failure, and each refusal only adds its error code. The action replaces the
    // whole object on success, so no old error code can remain in it.
    JsonValue reply = {{"state", "failed"}};
    const auto it = rq.is_object() ? rq.find("tank_type") : rq.end();
    const auto tank =
        rq.is_object() && it != rq.end() && it->is_string() ? ParseTankType(it->get<std::string>()) : std::nullopt;
    const bool applied = Apply(conn, [&](Change& c) {
        // The request names the tank by text; the tables and the record are keyed by its number.
        // An unreadable name and a tank without a row are refused alike.
        const auto* row = tank ? tables().TankPropertiesRow(static_cast<int>(*tank)) : nullptr;
        if (!row) return void(reply["error_code"] = "NoSuchTank");
        const int id = static_cast<int>(*tank);
        if (c.Record("tank", id)) return void(reply["error_code"] = "AlreadyHave");
        const auto currency = ParseEnum<CurrencyType>(row->unlock_type);
        // The row's unlock type must be exactly a currency name. Tanks unlocked in some other way
        // are thus not sold here.
        if (!currency || row->unlock_type != EnumName(*currency)) return void(reply["error_code"] = "NotForSale");
        const std::string key(EnumName(*currency));
        // An equal balance is enough: with a price of 500, 499 is refused and 500 leaves 0.
        if (c.Int(key) < row->unlock_amount) return void(reply["error_code"] = ShortageName(*currency));
        // Widened before the sign is turned, so the negation itself can't overflow an int.
        c.Add(key, -int64_t{row->unlock_amount});
        c.AddRecord("tank", id, NewTankRecord(id));
        reply = {{"state", "success"}};
    });
    // The reply may already say success when the save fails, so it must not be sent unless Apply
    // returned true.
    if (applied) ReplyArgs(conn, Msg::STORE_PURCHASE_TANK, reply);
}

void LocalEconomyService::OnPurchase(BaseConn& conn, const std::string& itemId, int count) {
    auto code = ErrorCode::Failed;
    const bool applied = Apply(conn, [&](Change& c) {
        // Checked before count takes part in any arithmetic. A negative count would otherwise make
        // the price negative and pay the player.
        if (count < 1 || count > MAX_PURCHASE_COUNT) return;
        const StoreItemsTableData* item = nullptr;
        // Searches by item_id, not by the row's key, and doesn't stop at a match, so the last row
        // with that item id is used.
        for (const auto& [id, row] : tables().StoreItemsTable())
            if (row.item_id == itemId) item = &row;
        // A cost of 0 is a free item and passes. A negative cost would add currency, and a cost
        // type outside the counter list could touch another field.
        if (!item || !IsCounter(item->cost_type) || item->cost_count < 0) return;
        // Tanks and shells are single purchases even when the row doesn't say so, since owning one
        // twice has no meaning.
        const bool once = item->limit_once || item->get_type == "tank" || item->get_type == "shell";
        if (once && count != 1) return;
        // What the player bought before, for the once-only and first-time
        // rules; a server-side group the client never receives.
        JsonValue& storeGroup = c.player.groups["store"];
        // Repairs a missing or malformed group in place. It isn't noted as a change, so a purchase
        // refused after this point leaves the stored data alone.
        if (!storeGroup.is_object() || !storeGroup["bought"].is_object())
            storeGroup = {{"bought", JsonValue::object()}};
        const int boughtBefore = IntIn(storeGroup["bought"], itemId);
        const bool before = boughtBefore > 0;
        if (item->limit_once && before) return;
        // Formed in 64 bits: a cost of 30000 times 100000 would be 3000000000, more than an int
        // holds, and could otherwise pass the balance check as a negative number.
        const int64_t price = int64_t{item->cost_count} * count;
        if (c.Int(item->cost_type) < price) return;
        // A tank or a shell names itself after the store prefix ("store_tank_T4").
        std::string content = item->get_type;
        int gets = item->get_count * count;
        if (content == "tank" || content == "shell") {
            const std::string prefix = "store_" + content + "_";
            if (!itemId.starts_with(prefix)) return;
            // The rest after the prefix is the name Grant will look up, so the item id has to
            // carry the exact enum name.
            content = itemId.substr(prefix.size());
            if (item->get_type == "tank") {
                const auto tank = ParseTankType(content);
                // Grant would turn an owned tank into common components, so it is refused before
                // payment.
                if (!tank || c.Record("tank", static_cast<int>(*tank))) return;
            } else {
                const auto shell = ParseEnum<ExplosionObjectType>(content);
                // Refused for the same reason: Grant would give an owned shell fragments instead.
                if (!shell || c.Record("shell", static_cast<int>(*shell))) return;
            }
            // One unit is the tank or shell itself, whatever get_count says, so a bought shell
            // starts without fragments.
            gets = 1;
        } else if (item->first_time_double && !before) {
            // The bonus covers the whole first purchase, not just its first unit: get_count 10
            // with a count of 3 gives 60. Any earlier purchase of the item ends it.
            gets *= 2;
        }
        c.Add(item->cost_type, -price);
        // The balance was checked, so the payment can be returned exactly. The counter is still
        // noted as changed, so the unchanged balance is saved and pushed, and the reply stays
        // Failed.
        if (!c.Grant(content, gets)) {
            c.Add(item->cost_type, price);
            return;
        }
        // The extras come once per unit bought and are not doubled by the first-time bonus.
        for (const auto& [key, extra] :
             {std::pair{"coin", item->extra_coin}, std::pair{"diamond", item->extra_diamond},
              std::pair{"common_components", item->extra_com_component}, std::pair{"cube", item->extra_cube}})
            if (extra > 0) c.Grant(key, extra * count);
        // Looked up again: granting may have added a group and moved the others.
        c.player.groups["store"]["bought"][itemId] = SaturatingAdd(boughtBefore, count);
        // The device shows a once-only row as owned, and a first-time bonus as
        // used, by the player's key of the item id.
        if (item->limit_once || item->first_time_double) c.Set(itemId, SaturatingAdd(boughtBefore, count));
        code = ErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::STORE_PURCHASE_NEW_1_1_34, code);
}

void LocalEconomyService::OnOpenGiftBox(BaseConn& conn, uint16_t msg, int boxType) {
    // The enum's names double as the record counters that hold the player's boxes, so renaming a
    // value would cut it off from its counter.
    const std::string field(EnumName(static_cast<GiftBoxType>(boxType)));
    JsonValue reply = {{"state", "failed"}};
    const bool applied = Apply(conn, [&](Change& c) {
        // These checks come before the draw, so a refused request uses up no box and no random
        // number.
        if (c.Int(field) <= 0) return void(reply["error_code"] = "NoGiftBox");
        if (c.Int("open_box_total_times") >= tables().DefaultConfig().gift_box_daily_limit)
            return void(reply["error_code"] = "DailyLimit");
        // The two lists are filled together, so the index drawn from the weights is also the index
        // of the row.
        std::vector<const GiftBoxRateTableData*> rows;
        std::vector<double> weights;
        for (const auto& [id, row] : tables().GiftBoxRateTable()) {
            // Rows with no positive rate are left out, since the distribution accepts no negative
            // weights and needs a positive sum.
            if (row.gift_box_type != boxType || row.rate <= 0) continue;
            rows.push_back(&row);
            weights.push_back(row.rate);
        }
        // An empty distribution still returns index 0, which would read past the end of the empty
        // list.
        if (rows.empty()) return void(reply["error_code"] = "NoContent");
        // Rates are relative and need not add up to 100: rows rated 1 and 3 come up a quarter and
        // three quarters of the time.
        const GiftBoxRateTableData& got =
            *rows[std::discrete_distribution<size_t>(weights.begin(), weights.end())(random_)];
        std::string content = got.content_name;
        // What the device places in the box: one of the four kinds it knows.
        JsonValue prize = {{"type", content}};
        if (content == "tank") {
            // The first listed tank not owned yet; all owned, the first one's worth.
            content = got.extra_params.empty() ? std::string() : got.extra_params.front();
            for (const std::string& t : got.extra_params)
                if (const auto type = ParseTankType(t); type && !c.Record("tank", static_cast<int>(*type))) {
                    content = t;
                    break;
                }
            // Built only after the choice, so the device shows the tank that was picked and not
            // the row's general word.
            prize = {{"type", "tank"}, {"tank_type", content}};
        } else if (content == "tank_component") {
            // The tank name is still blank here, because the receiving tank is chosen further down
            // and filled in there.
            prize = {{"type", "tank_component"}, {"tank_type", ""}, {"count", got.count}};
        } else if (const auto shell = ParseEnum<ExplosionObjectType>(content);
                   shell && content == ExplosionObjectTypeName(*shell)) {
            prize = {{"type", "shell"}, {"shell_type", content}};
        } else if (content == "diamond") {
            prize = {{"type", "diamond"}, {"count", got.count}};
        }
        // The box is used up only after the last refusal above. The total counts the three kinds
        // together, and royal boxes are also counted on their own.
        c.Add(field, -1);
        c.Add("open_box_total_times", 1);
        if (boxType == static_cast<int>(GiftBoxType::royal_gift_box)) c.Add("royal_box_open_times", 1);
        if (content == "tank_component") {
            // Components of the first listed tank the player owns (of any
            // owned tank when none is listed); without one, common parts.
            std::optional<int> tank;
            // The test for an empty choice keeps the first owned tank in the table's order; later
            // matches are passed over.
            for (const std::string& t : got.extra_params)
                if (const auto type = ParseTankType(t); !tank && type && c.Record("tank", static_cast<int>(*type)))
                    tank = static_cast<int>(*type);
            // Takes the lowest id so the choice doesn't depend on key order. The keys are text,
            // where "1001" sorts before "2", yet 2 would be chosen.
            if (!tank && got.extra_params.empty())
                for (const auto& [id, record] : c.player.groups["tank"].items())
                    if (const auto type = ParseTankType(id); type && (!tank || static_cast<int>(*type) < *tank))
                        tank = static_cast<int>(*type);
            if (tank && got.count > 0) {
                // Done by hand, since Grant has no such reward: a component must belong to a
                // particular tank. The gain is therefore reported here as well.
                c.SetField("tank", *tank, "components", SaturatingAdd(c.Field("tank", *tank, "components"), got.count));
                c.Reward("tank_component", got.count);
                prize["tank_type"] = TankTypeName(static_cast<TankType>(*tank));
            } else {
                // The blank tank name stays in the reply in this case, while the rewards show
                // common_components.
                c.Grant("common_components", got.count);
            }
        } else {
            c.Grant(content, got.count);
        }
        // Built after the grants because it copies the rewards noted so far; any earlier and they
        // would be missing.
        reply = {
            {"state", "success"}, {"content_name", got.content_name}, {"count", got.count}, {"rewards", c.rewards}};
        // Laid over the reply last, so the prize's own fields win where both have one, such as
        // count.
        for (const auto& [key, value] : prize.items()) reply[key] = value;
    });
    if (applied) ReplyArgs(conn, msg, reply);
}

void LocalEconomyService::OnMonthlyCard(BaseConn& conn) {
    // The refusal has the same fields as the success, with a count of 0, so the client can read
    // both in one way.
    JsonValue reply = {{"state", "failed"}, {"count", 0}, {"bonus_type", "diamond"}};
    const bool applied = Apply(conn, [&](Change& c) {
        // The counter holds the claims left and falls only when one is made, so a day without a
        // claim costs the player nothing here. The date limits it to one a day.
        if (c.Int("month_card_count") <= 0 || !NewDay(c, "month_card_date")) return;
        c.Add("month_card_count", -1);
        c.SetNow("month_card_date");
        c.Grant("diamond", monthCardDailyDiamond);
        reply = {{"state", "success"}, {"count", monthCardDailyDiamond}, {"bonus_type", "diamond"}};
    });
    if (applied) ReplyArgs(conn, Msg::STORE_GET_MCARD_CONTENT, reply);
}

// ---- shells

void LocalEconomyService::OnShellUpgrade(BaseConn& conn, int shell) {
    // Error is what remains when the tables have no properties, no cost row or no valid price for
    // the shell.
    auto code = ShellErrorCode::Error;
    const bool applied = Apply(conn, [&](Change& c) {
        if (!IsShell(shell) || !c.Record("shell", shell)) return void(code = ShellErrorCode::DontHaveShell);
        const int level = c.Field("shell", shell, "shell_level");
        if (level >= kShellMaxLevel) return void(code = ShellErrorCode::ShellReachMaxLevel);
        // Prices hang on the shell's rarity, not on the shell, so the properties row is needed
        // first to find the cost row.
        const auto* props = tables().ShellPropertiesRow(shell);
        const auto* cost = props ? tables().ShellRarityCostRow(props->rarity_int) : nullptr;
        if (!cost) return;
        // The step is the level to be reached: a shell at level 0 pays step 1, one at level 3 pays
        // step 4.
        const int frags = CostAt(*cost, level + 1, false);
        const int coins = CostAt(*cost, level + 1, true);
        // A negative price would add goods when subtracted; it also marks a step CostAt doesn't
        // know.
        if (frags < 0 || coins < 0) return;
        if (c.Field("shell", shell, "shell_frag_count") < frags)
            return void(code = ShellErrorCode::NoEnoughShellFragCount);
        if (c.Int("coin") < coins) return void(code = ShellErrorCode::NoEnoughCoin);
        // Both balances were checked above, so fragments and coins are taken together or not at
        // all.
        c.Add("coin", -coins);
        c.SetField("shell", shell, "shell_frag_count", c.Field("shell", shell, "shell_frag_count") - frags);
        c.SetField("shell", shell, "shell_level", level + 1);
        code = ShellErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::SHELLS_UPGRADE, code);
}

// Serves both sell messages. Selling waits for the top level because fragments below it are still
// needed for upgrades.
void LocalEconomyService::OnShellSell(BaseConn& conn, uint16_t msg, int shell, std::optional<int> count) {
    auto code = ShellErrorCode::Error;
    const bool applied = Apply(conn, [&](Change& c) {
        if (!IsShell(shell) || !c.Record("shell", shell)) return void(code = ShellErrorCode::DontHaveShell);
        if (c.Field("shell", shell, "shell_level") < kShellMaxLevel)
            return void(code = ShellErrorCode::ShellNotReachMaxLevel);
        const int frags = c.Field("shell", shell, "shell_frag_count");
        if (frags <= 0) return void(code = ShellErrorCode::ShellHasNoLeftFrags);
        // The sell-all message uses the whole stock. An amount given by the client must lie
        // between 1 and that stock: with 7 fragments, 8 is refused rather than cut to 7.
        const int sold = count.value_or(frags);
        if (sold < 1 || sold > frags) return void(code = ShellErrorCode::NoEnoughShellFragCount);
        const auto* props = tables().ShellPropertiesRow(shell);
        const auto* cost = props ? tables().ShellRarityCostRow(props->rarity_int) : nullptr;
        // Tested before the fragments are taken, since an unknown reward name would make Grant
        // fail after the player had already paid.
        if (!cost || !IsCounter(cost->sell_type)) return;
        c.SetField("shell", shell, "shell_frag_count", frags - sold);
        // Paid per fragment: a sell_count of 20 with 3 sold gives 60.
        c.Grant(cost->sell_type, cost->sell_count * sold);
        code = ShellErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, msg, code);
}

// ---- tanks

void LocalEconomyService::OnTankPropertyUpgrade(BaseConn& conn, int tank, int property) {
    // Handed over before any Apply of its own, so the request is handled once. The message number
    // goes along so that the client gets the answer it waits for.
    if (property == static_cast<int>(TankProperty::TankLevel))
        return OnTankLevelUpgrade(conn, Msg::TANK_PROPERTY_UPGRADE, tank);
    // This code also answers a property the tank doesn't have and a tank with no levels, not just
    // a property at its cap.
    auto code = TankErrorCode::PropertyLevelReachMax;
    const bool applied = Apply(conn, [&](Change& c) {
        const auto* row = TankOf(tank) ? tables().TankPropertiesRow(tank) : nullptr;
        if (!row || !c.Record("tank", tank)) return void(code = TankErrorCode::DontHaveTank);
        const auto prop = static_cast<TankProperty>(property);
        const auto props = PropertiesOf(tank);
        // The number comes from the client, so it is matched against the tank's own list. Skill2
        // on tank 1500 is refused here, before a field name is built from it.
        if (std::find(props.begin(), props.end(), prop) == props.end() || MaxTankLevel(*row) == 0) return;
        const std::string field(PropertyField(prop));
        const int tankLevel = c.Field("tank", tank, "tank_level");
        const int level = c.Field("tank", tank, field);
        // At tank level 0 the property goes up to 5; raising the tank to level 1 opens the next
        // five, up to 10.
        if (level >= kPropertyLevelsPerTankLevel * (tankLevel + 1)) return;
        // The step's price is the one the garage shows: the property's total
        // level + 1 diamonds (the row's upgrade_cost counts components).
        const int price =
            ValueAlgorithmCommon::GetDiamondCostByTankProperty(static_cast<TankType>(tank), tankLevel, prop, level);
        if (c.Int("diamond") < price) return void(code = TankErrorCode::NoEnoughDiamond);
        c.Add("diamond", -price);
        c.SetField("tank", tank, field, level + 1);
        code = TankErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::TANK_PROPERTY_UPGRADE, code);
}

// Takes components only; the cost in diamonds was paid on the way, through the property upgrades
// this step demands. The properties keep their levels afterwards.
void LocalEconomyService::OnTankLevelUpgrade(BaseConn& conn, uint16_t msg, int tank) {
    auto code = TankErrorCode::DontHaveTank;
    const bool applied = Apply(conn, [&](Change& c) {
        const auto* row = TankOf(tank) ? tables().TankPropertiesRow(tank) : nullptr;
        if (!row || !c.Record("tank", tank)) return;
        const int level = c.Field("tank", tank, "tank_level");
        if (level >= MaxTankLevel(*row)) return void(code = TankErrorCode::TankLevelReachMax);
        // Every property of the tank counts, skills included: tank 1500 at level 1 needs all five
        // at 10 before it can reach level 2.
        for (TankProperty p : PropertiesOf(tank))
            if (c.Field("tank", tank, PropertyField(p)) < kPropertyLevelsPerTankLevel * (level + 1))
                return void(code = TankErrorCode::NotAllPropertyReachMax);
        const auto* cost = tables().TankUpgradeCostRow(level);
        // The cost row is found by the level being left. A missing row asks for INT_MAX
        // components, so a gap in the table blocks the upgrade instead of making it free.
        const int need = cost ? cost->component_cost : INT_MAX;
        const int have = c.Field("tank", tank, "components");
        if (have < need) return void(code = TankErrorCode::NoEnoughComponent);
        c.SetField("tank", tank, "components", have - need);
        c.SetField("tank", tank, "tank_level", level + 1);
        code = TankErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, msg, code);
}

void LocalEconomyService::OnTankUnlockOnCondition(BaseConn& conn, int tank) {
    // No condition the server can judge is defined yet, so nothing unlocks
    // this way; a tank owned already is refused the same.
    if (const auto& log = DLogModule()) log->L("条件解锁请求被拒绝：" + std::to_string(tank));
    // The empty action changes nothing and saves nothing. Apply is used only for its check that
    // the link has a player, so other links get no answer.
    if (Apply(conn, [](Change&) {})) ReplyArgs(conn, Msg::TANK_UNLOCK_ON_CONDITION, ErrorCode::Failed);
}

void LocalEconomyService::OnTankExchangeComponent(BaseConn& conn, int tank, int count) {
    auto code = ErrorCode::Failed;
    const bool applied = Apply(conn, [&](Change& c) {
        // The lower bound on count matters as much as the balance: a negative count would run the
        // exchange backwards and turn tank components into common ones.
        if (!TankOf(tank) || !c.Record("tank", tank) || count < 1 || c.Int("common_components") < count) return;
        c.Add("common_components", -count);
        // One common component becomes one of the tank's, added to whatever it already has.
        c.SetField("tank", tank, "components", SaturatingAdd(c.Field("tank", tank, "components"), count));
        code = ErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::TANK_EXCHANGE_COMMON_COMPONENT, code);
}

void LocalEconomyService::OnTankSellComponent(BaseConn& conn, int tank, int count) {
    auto code = ErrorCode::Failed;
    int coins = 0;
    const bool applied = Apply(conn, [&](Change& c) {
        if (!TankOf(tank) || !c.Record("tank", tank) || count < 1) return;
        const int have = c.Field("tank", tank, "components");
        // Only what the remaining levels will not need is spare.
        const int spare = have - ComponentsStillNeeded(tables(), tank, c.Field("tank", tank, "tank_level"));
        // The spare number can be zero or negative, which refuses any sale. With 30 components and
        // 25 still needed, 5 may be sold and 6 is refused as a whole.
        if (count > spare) return;
        // Worked out in 64 bits and capped, so a large sale can't wrap into a negative payment.
        coins = static_cast<int>(std::min<int64_t>(int64_t{ComponentPrice(tables(), tank)} * count, INT_MAX));
        c.SetField("tank", tank, "components", have - count);
        c.Grant("coin", coins);
        code = ErrorCode::Success;
    });
    // The reply always has two values; the coins are 0 unless the sale went through.
    if (applied) ReplyArgs(conn, Msg::TANK_SELL_EXTRA_COMMON_COMPONENT, code, code == ErrorCode::Success ? coins : 0);
}

// ---- free rewards

void LocalEconomyService::OnFreeSupply(BaseConn& conn, bool adWatched) {
    auto code = ErrorCode::Failed;
    int coins = 0;
    const bool applied = Apply(conn, [&](Change& c) {
        const ConfigTableData& config = tables().DefaultConfig();
        // On a new day the old number is ignored rather than cleared. It is overwritten only by
        // the next successful claim.
        const int claimed = NewDay(c, "free_supply_date") ? 0 : c.Int("free_supply_num");
        if (claimed >= config.free_supply_daily_count) return;
        // The waiting time applies between claims of the same day. The first claim of a day skips
        // it, even when the last one was minutes before midnight.
        if (claimed > 0) {
            const auto last = STool::TryToDateTime(c.player.record.value("free_supply_date", std::string()));
            if (last && c.now - *last < std::chrono::seconds(config.free_supply_interval)) return;
        }
        // The advertisement is the client's word; the card is the server's.
        const bool multiplied = adWatched || c.player.record.value("remove_ad", false);
        // The factor is at least 1, so a setting of 0 can't wipe out the reward. With 100 coins
        // and a factor of 3, the claim gives 300.
        coins = config.free_supply_coin_count * (multiplied ? std::max(1, config.free_supply_multi) : 1);
        // Number and date are written together: the number means something only for the day the
        // date names.
        c.Set("free_supply_num", claimed + 1);
        c.SetNow("free_supply_date");
        c.Grant("coin", coins);
        code = ErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::FREESUPPLY_REQUESTSUPPLY, code, code == ErrorCode::Success ? coins : 0);
}

void LocalEconomyService::OnPvpAdBonus(BaseConn& conn) {
    // Claims are counted against battles played, both over the life of the record as far as this
    // handler goes. With 5 battles and 3 claims, two bonuses remain.
    auto code = ErrorCode::Failed;
    int coins = 0;
    const bool applied = Apply(conn, [&](Change& c) {
        // One bonus per online battle played.
        if (c.Int("ad_play_times") >= c.Int("total_pvp_times")) return;
        coins = tables().DefaultConfig().pvp_ad_coin_bonus;
        c.Add("ad_play_times", 1);
        c.Grant("coin", coins);
        code = ErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::FREESUPPLY_PVP_AD_BONUS, code, code == ErrorCode::Success ? coins : 0);
}

void LocalEconomyService::OnSign(BaseConn& conn, uint16_t msg, bool extra) {
    // Also the answer when the reward table has no row for the next sign-in.
    auto code = SignRewardErrorCode::AlreadySigned;
    JsonValue rewards = JsonValue::object();
    const bool applied = Apply(conn, [&](Change& c) {
        if (!NewDay(c, "sign_month_date")) return;
        // Read before SetNow overwrites it below, since the month test needs the earlier date.
        const auto last = STool::TryToDateTime(c.player.record.value("sign_month_date", std::string()));
        const bool newMonth = !last || STool::IsNewDate(*last, c.TimeZone(), c.now) == DateDifState::NewMonth;
        // The number of sign-ins so far is the key of the next reward: the first of a month takes
        // row 0, the fourth row 3. A missed day delays the rewards but skips none.
        const int signedDays = newMonth ? 0 : c.Int("sign_month_sign_num");
        const auto* row = tables().SignInRewardRow(signedDays);
        if (!row) return;
        c.Set("sign_month_sign_num", signedDays + 1);
        c.SetNow("sign_month_date");
        c.Grant(row->content, row->count);
        // The extra is the multiplied free supply amount, and it doesn't touch the free supply's
        // own count or date.
        if (extra) {
            const ConfigTableData& config = tables().DefaultConfig();
            c.Grant("coin", config.free_supply_coin_count * std::max(1, config.free_supply_multi));
        }
        // Copied out after both grants, because the Change is gone once Apply returns.
        rewards = c.rewards;
        code = SignRewardErrorCode::Success;
    });
    if (!applied) return;
    // The two messages have different reply shapes; only the advertisement one carries the
    // rewards.
    if (msg == Msg::SIGNREWARD_REQUESTTODAY_AD) ReplyArgs(conn, msg, code, rewards);
    else ReplyArgs(conn, msg, code);
}

void LocalEconomyService::OnNewPlayerGift(BaseConn& conn) {
    auto code = NewPlayerGiftErrorCode::AlreadySigned;
    const bool applied = Apply(conn, [&](Change& c) {
        // Counts gifts taken so far and picks the next row, without restarting by month as OnSign
        // does. When the rows run out the offer is over.
        const int got = c.Int("np_gift_num");
        const auto* row = tables().SignInNewPlayerRewardRow(got);
        // An ended offer and a second claim on one day get the same code, AlreadySigned.
        if (!row || !NewDay(c, "np_gift_date")) return;
        c.Set("np_gift_num", got + 1);
        c.SetNow("np_gift_date");
        c.Grant(row->content, row->count);
        code = NewPlayerGiftErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::NPGIFT_GET_GIFT, code);
}

// ---- exchange codes

bool LocalEconomyService::AddExchangeCode(const std::string& code, ExchangeCode entry) {
    // Rewards must be an object because OnExchangeCode walks its entries. A full table refuses
    // even a code it already has; below the limit, adding a known code replaces its entry.
    if (code.empty() || code.size() > MAX_CODE_LENGTH || codes_.size() >= MAX_CODES || !entry.rewards.is_object())
        return false;
    codes_[code] = std::move(entry);
    return true;
}

void LocalEconomyService::LoadExchangeCodes() {
    // The file is one object keyed by code, where an entry needs "rewards", an object such as coin
    // 100, and may have "group", "one_time" and "expires".
    const auto path = std::filesystem::path(engine::Application::persistentDataPath()) / "exchange_codes.json";
    std::error_code ec;
    // Having no file is normal and leaves the code list as it is. The error_code form keeps a file
    // system error from throwing.
    if (!std::filesystem::exists(path, ec)) return;
    const auto read = engine::AtomicFile::Read(path);
    engine::JsonFault fault;
    const auto doc = read.status == engine::AtomicFile::ReadStatus::Ok
                         ? engine::ParseOutsideJson<JsonValue>(read.bytes, &fault)
                         : std::nullopt;
    // One branch covers a failed read, bad JSON and JSON that isn't an object. Only the last has a
    // parsed document, which is how the message picks its reason.
    if (!doc || !doc->is_object()) {
        DLoger::LError("兑换码文件无法读取：" + (doc ? std::string("不是JSON对象") : fault.Describe()));
        return;
    }
    // Bad entries are counted and passed over, so one of them doesn't cost the good ones. The log
    // gives the number alone and no code.
    size_t refused = 0;
    for (const auto& [code, v] : doc->items()) {
        ExchangeCode e;
        const auto rewards = v.is_object() ? v.find("rewards") : v.end();
        if (!v.is_object() || rewards == v.end() || !rewards->is_object()) {
            ++refused;
            continue;
        }
        e.rewards = *rewards;
        e.group = v.value("group", std::string());
        e.oneTime = v.value("one_time", false);
        if (const auto exp = v.find("expires"); exp != v.end() && exp->is_string()) {
            e.expires = STool::TryToDateTime(exp->get<std::string>());
            // A date that can't be read refuses the entry. Kept without it, the code would have no
            // expiry and work forever.
            if (!e.expires) {
                ++refused;
                continue;
            }
        }
        if (!AddExchangeCode(code, std::move(e))) ++refused;
    }
    if (refused > 0) DLoger::LError("兑换码文件中有" + std::to_string(refused) + "条无效，已跳过");
}

void LocalEconomyService::OnExchangeCode(BaseConn& conn, const std::string& typed) {
    auto code = ExchangeErrorCode::NotFound;
    JsonValue rewards = JsonValue::object();
    const bool applied = Apply(conn, [&](Change& c) {
        // Text over the length limit is never looked up and gets the same NotFound as an unknown
        // code. The match is exact, letter case included.
        const auto it = typed.size() <= MAX_CODE_LENGTH ? codes_.find(typed) : codes_.end();
        if (it == codes_.end()) return;
        const ExchangeCode& entry = it->second;
        // The code still works at the exact moment of expiry and fails after it.
        if (entry.expires && c.now > *entry.expires) return void(code = ExchangeErrorCode::Expired);
        auto used = ListIn(c.player.record, "exchange_code_uni");
        if (std::find(used.begin(), used.end(), typed) != used.end()) return void(code = ExchangeErrorCode::AlreadyGot);
        auto groups = ListIn(c.player.record, "exchange_code_one_time");
        // One-time codes that share a group count as one offer: redeeming one closes the others to
        // this player. Codes without the flag neither check nor fill this list.
        if (entry.oneTime && std::find(groups.begin(), groups.end(), entry.group) != groups.end())
            return void(code = ExchangeErrorCode::OneTimeCodeCantDouble);
        // Keeps the list in the record from growing without end. At the limit, further codes get
        // AlreadyGot.
        if (used.size() >= MAX_REDEEMED) return void(code = ExchangeErrorCode::AlreadyGot);
        // Entries with a count that isn't a whole number are skipped, and a large count is clamped
        // to int by IntIn. A reward Grant refuses doesn't stop the rest.
        for (const auto& [kind, count] : entry.rewards.items())
            if (count.is_number_integer()) c.Grant(kind, IntIn(entry.rewards, kind));
        used.push_back(typed);
        // Written back as JSON text, the form ListIn expects. It is saved together with the
        // rewards, so a code can't be paid out without being marked as used.
        c.Set("exchange_code_uni", JsonValue(used).dump());
        if (entry.oneTime) {
            groups.push_back(entry.group);
            c.Set("exchange_code_one_time", JsonValue(groups).dump());
        }
        rewards = c.rewards;
        code = ExchangeErrorCode::Success;
    });
    if (applied) ReplyArgs(conn, Msg::EXCHANGECODE, code, rewards);
}

void RegisterLocalEconomyServiceTypes() {
    // Makes the component known by name and opens its daily diamond amount to be set as data; the
    // handlers need no registration here because Init adds them.
    engine::ComponentRegistry::Register<LocalEconomyService>("LocalEconomyService")
        .Field("monthCardDailyDiamond", &LocalEconomyService::monthCardDailyDiamond);
}

}  // namespace game
