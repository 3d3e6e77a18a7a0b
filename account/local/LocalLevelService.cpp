/*
 * Handles renames, progress through the chapters of levels and two match settings. A handler that
 * changes data finds the link's player with PlayerOf, checks the request, gathers the changes in
 * an Edit and gives it to Commit, which saves before it pushes; the reply goes last. A chapter's
 * progress is a text with one state character per level, and a chapter shares its number with a
 * tank. OnPlayLevel and OnFinishLevel are linked by playing_, which holds the level last asked for
 * on each address until a matching finish or a disconnect removes it.
 */
#include "account/local/LocalLevelService.h"

#include "account/local/Utf8Text.h"
#include <algorithm>
#include <cctype>
#include <climits>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/server/TcpServer.h"

namespace game {
namespace {

// The states must stay in ascending order: the code compares them with < and raises them with
// std::max.
constexpr char kLocked = '0';
constexpr char kUnlocked = '1';
constexpr char kPassed = '2';
constexpr char kGotCube = '3';

std::string StageKey(int chapter) { return "e" + std::to_string(chapter) + "_levels"; }

// A missing or non-integer value reads as 0, and a number outside int is clamped: 3000000000
// becomes 2147483647.
int LevelIntIn(const JsonValue& doc, std::string_view key) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return 0;
    return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), INT_MIN, INT_MAX));
}

std::string TextIn(const JsonValue& doc, std::string_view key) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The sum is made in 64 bits and then clamped, so a balance near INT_MAX stops there instead of
// wrapping to a negative one.
int LevelSaturatingAdd(int a, int64_t b) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
}

// The tank group is an object keyed by the tank id written as text, so tank 3 is looked up as "3".
bool Owns(const LocalPlayerStore::Player& player, int tank) {
    const auto g = player.groups.find("tank");
    return g != player.groups.end() && g->is_object() && g->contains(std::to_string(tank));
}

// Control characters, and the brackets and quotes that other players' views
// or a rich text would read as markup.
bool HasUnsafeCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || c == '<' || c == '>' || c == '"' || c == '\\';
    });
}

std::string AsciiLower(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which bytes of UTF-8 text
    // can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

JsonValue NewTankRecord(int id) {
    JsonValue r = JsonValue::object();
    for (const char* f :
         {"tank_level", "health", "armor", "damage", "inner_defence", "skill1", "skill2", "components", "talent",
          "daily_damage", "daily_kill", "daily_win", "weekly_damage", "weekly_kill", "weekly_win"})
        r[f] = 0;
    r["tank_id"] = id;
    return r;
}

}  // namespace

// What one request changes: the pushes that tell the client.
struct LocalLevelService::Edit {
    // Held by reference, so the player has to outlive the Edit.
    LocalPlayerStore::Player& player;
    JsonValue changed = JsonValue::object();  // 50
    JsonValue added = JsonValue::object();    // 51

    template <typename V>
    void Set(const std::string& key, const V& value) {
        // The record and the push get the same value together. A field written to the record
        // directly would be saved but not sent to the client.
        player.record[key] = value;
        changed[key] = value;
    }
    void AddTank(int id) {
        JsonValue record = NewTankRecord(id);
        // The push carries the new tank as JSON text, while the player's group keeps it as an
        // object. The dump has to come before the move below, which empties the record.
        added["tank"][std::to_string(id)] = record.dump();
        player.groups["tank"][std::to_string(id)] = std::move(record);
    }
};

void LocalLevelService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    login_ = entity().GetComponent<LocalLoginService>();
    if (!login_) DLoger::LError(entity().name() + ": LocalLevelService found no LocalLoginService; no player is known");
    // Without this, an ask from a closed link would stay and could count for a later link with the
    // same address.
    if (auto* tcp = entity().GetComponent<TcpServer>())
        disconnectSub_ =
            tcp->onConnDisconnect.Subscribe([this](const std::string& address) { playing_.erase(address); });
    LoadIllegalWords();
}

void LocalLevelService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler<std::string>(Msg::PLAYER_CHANGE_NICKNAME,
                                 [this](BaseConn& c, const std::string& name) { OnRename(c, name); });
    RegisterHandler<int, int>(Msg::PLAYER_PLAY_LEVEL, [this](BaseConn& c, int t, int i) { OnPlayLevel(c, t, i); });
    RegisterHandler<int, int, int>(Msg::PLAYER_FINISH_LEVEL,
                                   [this](BaseConn& c, int t, int i, int s) { OnFinishLevel(c, t, i, s); });
    RegisterHandler(Msg::PLAYER_SWITCH_ALLOW_MATCH_DOWN_GRADE, [this](BaseConn& c) { OnSwitchDownGrade(c); });
    RegisterHandler<int>(Msg::PLAYER_SET_MATCH_LEVEL_LIMIT, [this](BaseConn& c, int l) { OnSetLevelLimit(c, l); });
}

// Fills illegalWords from one text split at a separator. The words are stored in lower case
// because OnRename searches a lowered copy of the name for them.
void LocalLevelService::LoadIllegalWords() {
    const auto* asset = ResLoader::Load<engine::TextAsset>("1Data/AvoidWords");
    if (!asset) {
        DLoger::LError("LocalLevelService: no banned-word list; names are checked without it");
        return;
    }
    static constexpr std::string_view kSeparator = "、";
    std::string_view text = asset->text();
    while (!text.empty()) {
        // For the last word find returns npos and substr takes the whole rest. The loop must then
        // stop before remove_prefix, as npos plus the separator's length would wrap around.
        const size_t at = text.find(kSeparator);
        std::string word(text.substr(0, at));
        word.erase(std::remove_if(word.begin(), word.end(),
                                  [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }),
                   word.end());
        // Empty pieces, as left by a trailing separator, are skipped: an empty word would be found
        // in every name.
        if (!word.empty()) illegalWords.push_back(AsciiLower(std::move(word)));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + kSeparator.size());
    }
}

// Gives nothing when the login service, the store, the link's login or the player is missing. The
// handlers then return without a reply.
std::optional<LocalPlayerStore::Player> LocalLevelService::PlayerOf(BaseConn& conn) const {
    LocalLoginService* login = login_.get();
    LocalPlayerStore* store = login ? login->Store() : nullptr;
    const auto id = login ? login->LinkedPlayer(conn.Address()) : std::nullopt;
    auto player = store && id ? store->Find(*id) : std::nullopt;
    if (!player)
        if (const auto& log = DLogModule()) log->L("Level request from a link that is not logged in, ignored");
    return player;
}

bool LocalLevelService::Commit(BaseConn& conn, LocalPlayerStore::Player& player, const Edit& edit) {
    // An empty Edit counts as success and skips the save, so a handler can still answer a request
    // that changes nothing. A change made outside the Edit is therefore saved only if the Edit
    // holds something too.
    if (edit.changed.empty() && edit.added.empty()) return true;
    LocalLoginService* login = login_.get();
    if (!login || !login->Store() || !login->Store()->Save(player)) {
        DLoger::LError("LocalLevelService: the player could not be stored; the request is refused");
        return false;
    }
    LocalAccountServer* server = server_.get();
    const auto push = [&](uint16_t msg, const JsonValue& doc) {
        if (server) server->ReplyArgs(conn, msg, doc);
        else conn.Send(msg, doc);
    };
    // Added records go out before changed fields, so a newly won tank reaches the client ahead of
    // the values that changed with it.
    if (!edit.added.empty()) push(Msg::CHANGE_PROPERTY_ADD_SUB_DATA, edit.added);
    if (!edit.changed.empty()) push(Msg::CHANGE_PROPERTY, edit.changed);
    return true;
}

// ---- names

void LocalLevelService::OnRename(BaseConn& conn, const std::string& name) {
    auto player = PlayerOf(conn);
    if (!player) return;
    LocalAccountServer* server = server_.get();
    const auto reply = [&](RenameErrcode code, const std::string& detail) {
        if (server) server->ReplyArgs(conn, Msg::PLAYER_CHANGE_NICKNAME, code, detail);
    };
    // The length is counted in code points, not bytes, so a name of five three-byte characters
    // counts as 5.
    const auto length = Utf8CodePoints(name);
    if (!length || *length == 0 || HasUnsafeCharacter(name)) return reply(RenameErrcode::NotSafeStr, "");
    // At least one character is allowed, even if the configured maximum is zero or negative.
    const int maxLength = std::max(1, Tables::In(entity().world()).DefaultConfig().nickname_max_length);
    if (*length > static_cast<size_t>(maxLength)) return reply(RenameErrcode::TooLong, "");
    // A banned word matches anywhere in the name, and the reply names the word that was found.
    const std::string lowered = AsciiLower(name);
    for (const std::string& word : illegalWords)
        if (!word.empty() && lowered.find(word) != std::string::npos) return reply(RenameErrcode::IllegalWord, word);
    // Keeping the same name succeeds here, before the free rename or a card is used up.
    if (TextIn(player->record, "nickname") == name) return reply(RenameErrcode::Success, "");

    // The first rename is free; the server keeps that it was used.
    JsonValue& names = player->groups["names"];
    if (!names.is_object()) names = JsonValue::object();
    const auto renamed = names.find("renamed");
    // A missing, non-boolean or false flag means the free rename is still there.
    const bool freeRename = renamed == names.end() || !renamed->is_boolean() || !renamed->get<bool>();
    const int cards = LevelIntIn(player->record, "rename_card");
    if (!freeRename && cards <= 0) return reply(RenameErrcode::NoRenameCard, "");
    Edit edit{*player};
    // This bypasses the Edit, so it is not pushed. It is still saved, because the nickname set
    // below keeps the Edit from being empty.
    names["renamed"] = true;
    if (!freeRename) edit.Set("rename_card", cards - 1);
    edit.Set("nickname", name);
    if (!Commit(conn, *player, edit)) return reply(RenameErrcode::UnKnown, "");
    reply(RenameErrcode::Success, "");
}

// ---- levels

std::string LocalLevelService::Chapter(const LocalPlayerStore::Player& player, int chapter) {
    // Builds a cleaned copy for reading; the stored text changes only when a caller sets it. A
    // stored "21" reads as '2', '1' and then '0' up to the chapter's length.
    std::string levels = TextIn(player.record, StageKey(chapter));
    // A shorter text is locked past its end; a longer one keeps its levels.
    // A character that is no state reads as locked.
    if (levels.size() < static_cast<size_t>(CHAPTER_LEVELS)) levels.resize(CHAPTER_LEVELS, kLocked);
    for (char& c : levels)
        if (c < kLocked || c > kGotCube) c = kLocked;
    // Owning the tank opens the first level, even when nothing has been stored for the chapter
    // yet.
    if (Owns(player, chapter) && levels[0] == kLocked) levels[0] = kUnlocked;
    return levels;
}

PlayerLevelsErrorCode LocalLevelService::CheckLevel(const LocalPlayerStore::Player& player, int tank, int index) const {
    // The tank number is also the chapter number, so ownership is checked first and the chapter
    // range after it.
    if (!Owns(player, tank)) return PlayerLevelsErrorCode::DontHaveTank;
    if (tank < FIRST_CHAPTER || tank > LAST_CHAPTER || index < 0) return PlayerLevelsErrorCode::LevelIndexOutOfLength;
    const std::string levels = Chapter(player, tank);
    if (static_cast<size_t>(index) >= levels.size()) return PlayerLevelsErrorCode::LevelIndexOutOfLength;
    if (levels[static_cast<size_t>(index)] < kUnlocked) return PlayerLevelsErrorCode::LevelNotUnlocked;
    return PlayerLevelsErrorCode::Success;
}

// Raises one level and opens the next, never lowering a state: "2100" with index 1 and state '3'
// becomes "2310". Passing the last level opens nothing here; OnFinishLevel takes care of the next
// chapter.
std::string LocalLevelService::ApplyPass(std::string levels, int index, char state) {
    if (index < 0 || static_cast<size_t>(index) >= levels.size()) return levels;
    const auto at = static_cast<size_t>(index);
    levels[at] = std::max(levels[at], state);
    if (at + 1 < levels.size() && levels[at + 1] == kLocked) levels[at + 1] = kUnlocked;
    return levels;
}

void LocalLevelService::OnPlayLevel(BaseConn& conn, int tank, int index) {
    auto player = PlayerOf(conn);
    if (!player) return;
    const PlayerLevelsErrorCode code = CheckLevel(*player, tank, index);
    // Each address holds one ask, so a new one replaces the last. A refused request leaves the
    // earlier ask in place.
    if (code == PlayerLevelsErrorCode::Success) playing_[conn.Address()] = {tank, index};
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::PLAYER_PLAY_LEVEL, code);
}

void LocalLevelService::OnFinishLevel(BaseConn& conn, int tank, int index, int state) {
    auto player = PlayerOf(conn);
    if (!player) return;
    LocalAccountServer* server = server_.get();
    // The reply lambda captures this by reference, so it sends whatever the fields hold when it is
    // called: zeros for a refusal, the real bonuses after a commit.
    JsonValue callback = {{"coinBonus", 0}, {"levelCubeBonus", 0}, {"unlockTank", false}, {"tankType", 0}};
    const auto reply = [&](PlayerLevelsErrorCode code) {
        if (server) server->ReplyArgs(conn, Msg::PLAYER_FINISH_LEVEL, code, callback);
    };
    // The state is compared as a character code, so a pass arrives as 50 ('2') or 51 ('3'), not as
    // 2 or 3.
    PlayerLevelsErrorCode code = CheckLevel(*player, tank, index);
    // Only a pass is reported; any other state is no result of a level.
    if (code == PlayerLevelsErrorCode::Success && state != kPassed && state != kGotCube)
        code = PlayerLevelsErrorCode::LevelIndexOutOfLength;
    if (code != PlayerLevelsErrorCode::Success) {
        if (const auto& log = DLogModule()) log->L("Finish of a level refused: " + std::string(EnumName(code)));
        return reply(code);
    }

    // The text from before the pass is kept because the first-pass and cube rules below compare
    // old and new states.
    const std::string before = Chapter(*player, tank);
    const std::string after = ApplyPass(before, index, static_cast<char>(state));
    const auto at = static_cast<size_t>(index);
    const auto ticket = playing_.find(conn.Address());
    // The ask counts only for the same tank and index, and it is used up here, so sending the same
    // finish again does not earn the coins of a replay twice.
    const bool asked = ticket != playing_.end() && ticket->second == std::pair{tank, index};
    if (asked) playing_.erase(ticket);

    Edit edit{*player};
    const ConfigTableData& config = Tables::In(entity().world()).DefaultConfig();
    // Coins for a pass the link asked to play; a result sent again after a
    // lost link (no ask on this one) pays only when it is the first pass.
    const bool firstPass = before[at] < kPassed;
    // With a bonus of 100, a replay that was asked for pays 100, a first pass without an ask pays
    // 100, and a replay without an ask pays 0. A negative setting pays nothing.
    const int coins = asked || firstPass ? std::max(0, config.pve_win_bonus_coin) : 0;
    // Cubes are paid once per level, when its state first reaches '3'. Going from '2' to '3' pays;
    // finishing again at '3' does not.
    const int cubes = before[at] < kGotCube && after[at] == kGotCube ? LEVEL_CUBE_BONUS : 0;
    if (coins > 0) edit.Set("coin", LevelSaturatingAdd(LevelIntIn(player->record, "coin"), coins));
    if (cubes > 0) edit.Set("cube", LevelSaturatingAdd(LevelIntIn(player->record, "cube"), cubes));
    if (after != before || !player->record.contains(StageKey(tank))) edit.Set(StageKey(tank), after);
    // A chapter passed for the first time opens the next one and gives its tank.
    if (firstPass && at + 1 == after.size() && tank < LAST_CHAPTER) {
        const int next = tank + 1;
        // The tank is given only if the player lacks it and the table has a row for it. The next
        // chapter's first level is opened either way.
        if (!Owns(*player, next) && Tables::In(entity().world()).TankPropertiesRow(next)) {
            edit.AddTank(next);
            callback["unlockTank"] = true;
            callback["tankType"] = next;
        }
        // This is read after AddTank, so a tank just given already counts as owned. The std::max
        // covers the case where no tank was given, and keeps a first level that has already been
        // passed.
        std::string nextLevels = Chapter(*player, next);
        nextLevels[0] = std::max(nextLevels[0], kUnlocked);
        if (nextLevels != TextIn(player->record, StageKey(next))) edit.Set(StageKey(next), nextLevels);
    }
    callback["coinBonus"] = coins;
    callback["levelCubeBonus"] = cubes;
    if (!Commit(conn, *player, edit)) {
        // Nothing was stored, so the bonuses filled in above are cleared before the refusal goes
        // out.
        callback = {{"coinBonus", 0}, {"levelCubeBonus", 0}, {"unlockTank", false}, {"tankType", 0}};
        return reply(PlayerLevelsErrorCode::LevelNotUnlocked);
    }
    reply(PlayerLevelsErrorCode::Success);
}

// ---- match settings

void LocalLevelService::OnSwitchDownGrade(BaseConn& conn) {
    auto player = PlayerOf(conn);
    if (!player) return;
    Edit edit{*player};
    const auto it = player->record.find("allow_match_low_room");
    // A missing or non-boolean setting counts as off, so the first switch turns it on.
    const bool allowed = it != player->record.end() && it->is_boolean() && it->get<bool>();
    edit.Set("allow_match_low_room", !allowed);
    if (!Commit(conn, *player, edit)) return;
    if (LocalAccountServer* server = server_.get()) server->Reply(conn, Msg::PLAYER_SWITCH_ALLOW_MATCH_DOWN_GRADE, "");
}

void LocalLevelService::OnSetLevelLimit(BaseConn& conn, int limit) {
    auto player = PlayerOf(conn);
    if (!player) return;
    Edit edit{*player};
    // A limit out of range is pulled to the nearest bound rather than refused: -5 is stored as 0.
    const int bounded = std::clamp(limit, 0, MAX_MATCH_LEVEL_LIMIT);
    // A missing setting also reads as 0, so contains() is needed for a first limit of 0 to be
    // stored. An unchanged limit leaves the Edit empty, and the reply is sent without a save.
    if (LevelIntIn(player->record, "match_level_limit") != bounded || !player->record.contains("match_level_limit"))
        edit.Set("match_level_limit", bounded);
    if (!Commit(conn, *player, edit)) return;
    if (LocalAccountServer* server = server_.get()) server->Reply(conn, Msg::PLAYER_SET_MATCH_LEVEL_LIMIT, "");
}

void RegisterLocalLevelServiceTypes() { engine::ComponentRegistry::Register<LocalLevelService>("LocalLevelService"); }

}  // namespace game
