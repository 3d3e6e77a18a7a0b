/*
 * Turns vouches and battle reports into JSON text and back, and checks a joining password against
 * the vouched hashes. Both readers work alike: they limit the size, parse, then take the integers
 * and texts through IntIn and TextIn, where one empty result refuses the whole text. Writers and
 * readers meet only in the key names, so a key renamed in one must be renamed in the other.
 */
#include "wire/battle/MatchedBattle.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/app/Hash.h"
#include "engine/app/OutsideJson.h"
#include "wire/dispatch/JsonValue.h"

namespace game {
namespace {

// Case-blind, and every byte compared whatever the first difference, so the
// time taken tells nothing of how much of a guess was right.
bool SameHex(std::string_view a, std::string_view b) {
    // The loop covers only the shorter length, so a size difference has to be recorded first: "ab"
    // against "abc" finds two equal pairs and still ends with diff at 1.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])) ^
                                           std::tolower(static_cast<unsigned char>(b[i])));
    return diff == 0;
}

std::optional<int32_t> IntIn(const JsonValue& doc, const char* key, int64_t low, int64_t high) {
    const auto it = doc.find(key);
    // A number written as text or with a fraction, such as "5" or 5.0, counts as missing.
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    // The range is checked at 64 bits before narrowing, so 4294967297 is refused and does not wrap
    // to 1.
    if (v < low || v > high) return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<std::string> TextIn(const JsonValue& doc, const char* key, size_t maxSize) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    // The size counts bytes, not letters: with a limit of 64, 21 three-byte characters (63 bytes)
    // fit and 22 (66 bytes) do not.
    if (text.size() > maxSize) return std::nullopt;
    return text;
}

// The largest int32_t, so an id that passes IntIn survives the cast there unchanged.
constexpr int64_t kMaxId = 0x7FFFFFFF;
constexpr int64_t kMaxLevel = 1000;
constexpr int64_t kMaxScore = 1000000;

}  // namespace

bool VouchedPlayer::Accepts(std::string_view password) const {
    if (password.empty()) return false;
    bool accepted = false;
    // There is no early exit: the remaining credentials are still hashed after a match, which
    // keeps the time from showing which one fitted. A credential with an empty hash never matches.
    for (const VouchedCredential& c : credentials)
        accepted |= !c.hash.empty() && SameHex(engine::Hash::Sha256Hex(c.salt + std::string(password)), c.hash);
    return accepted;
}

std::string MatchedBattle::WriteVouch(const std::vector<VouchedPlayer>& players, const MatchedBattleSetting& setting) {
    JsonValue list = JsonValue::array();
    for (const VouchedPlayer& p : players) {
        JsonValue creds = JsonValue::array();
        for (const VouchedCredential& c : p.credentials) creds.push_back({{"salt", c.salt}, {"hash", c.hash}});
        list.push_back({{"id", p.id},
                        {"nickname", p.nickname},
                        {"tank", p.tank},
                        {"tank_level", p.tankLevel},
                        {"shell", p.shell},
                        {"shell_level", p.shellLevel},
                        {"ppw", std::move(creds)}});
    }
    JsonValue doc{{"players", std::move(list)}, {"setting", {{"map", setting.mapIndex}, {"bots", setting.addBots}}}};
    // Indent -1 keeps the document on one line, as the line-based exchange needs. The replace
    // handler puts a substitute character for invalid UTF-8, say in a nickname, where the default
    // handler would throw.
    return doc.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::optional<std::vector<VouchedPlayer>> MatchedBattle::ReadVouch(std::string_view text) {
    // The setting is checked here too, so a vouch with good players and a bad setting yields
    // nothing.
    auto vouch = ReadMatchedVouch(text);
    if (!vouch) return std::nullopt;
    return std::move(vouch->players);
}

std::optional<MatchedVouch> MatchedBattle::ReadMatchedVouch(std::string_view text) {
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > MAX_VOUCH_BYTES) return std::nullopt;
    const auto doc = engine::ParseOutsideJson<JsonValue>(text);
    if (!doc || !doc->is_object()) return std::nullopt;
    const auto list = doc->find("players");
    // A vouch needs at least one player, unlike a report, whose list may be empty.
    if (list == doc->end() || !list->is_array() || list->empty() || list->size() > MAX_PLAYERS) return std::nullopt;
    std::vector<VouchedPlayer> out;
    std::set<int32_t> ids;
    for (const JsonValue& row : *list) {
        if (!row.is_object()) return std::nullopt;
        VouchedPlayer p;
        const auto id = IntIn(row, "id", 1, kMaxId);
        const auto nickname = TextIn(row, "nickname", MAX_TEXT);
        const auto tank = IntIn(row, "tank", 0, kMaxId);
        const auto tankLevel = IntIn(row, "tank_level", 0, kMaxLevel);
        const auto shell = IntIn(row, "shell", 0, kMaxId);
        const auto shellLevel = IntIn(row, "shell_level", 0, kMaxLevel);
        // The id is inserted last, once every field is known to be present; insert gives false in
        // second for an id already seen, which refuses the vouch.
        if (!id || !nickname || !tank || !tankLevel || !shell || !shellLevel || !ids.insert(*id).second)
            return std::nullopt;
        const auto creds = row.find("ppw");
        // Without a credential, Accepts could never return true for this player.
        if (creds == row.end() || !creds->is_array() || creds->empty() || creds->size() > MAX_CREDENTIALS)
            return std::nullopt;
        for (const JsonValue& c : *creds) {
            if (!c.is_object()) return std::nullopt;
            auto salt = TextIn(c, "salt", MAX_TEXT);
            auto hash = TextIn(c, "hash", MAX_TEXT);
            // An empty salt is allowed, but an empty hash is refused because Accepts would skip
            // it.
            if (!salt || !hash || hash->empty()) return std::nullopt;
            p.credentials.push_back({std::move(*salt), std::move(*hash)});
        }
        p.id = *id;
        p.nickname = *nickname;
        p.tank = *tank;
        p.tankLevel = *tankLevel;
        p.shell = *shell;
        p.shellLevel = *shellLevel;
        out.push_back(std::move(p));
    }
    MatchedBattleSetting setting;
    // A setting that is present must hold both keys; map 3 without bots is refused, not completed
    // from the defaults.
    if (const auto s = doc->find("setting"); s != doc->end()) {
        if (!s->is_object()) return std::nullopt;
        const auto map = IntIn(*s, "map", 0, MAX_MAP_INDEX);
        const auto bots = s->find("bots");
        if (!map || bots == s->end() || !bots->is_boolean()) return std::nullopt;
        setting.mapIndex = *map;
        setting.addBots = bots->get<bool>();
    }
    return MatchedVouch{std::move(out), setting};
}

std::string MatchedBattle::WriteReport(const std::vector<BattleReportRow>& rows) {
    JsonValue list = JsonValue::array();
    for (const BattleReportRow& r : rows)
        list.push_back({{"id", r.id}, {"result", r.result}, {"score", r.score}, {"rank", r.rank}, {"mvp", r.mvp}});
    // The rows hold only numbers and booleans, so the plain dump meets no invalid UTF-8 and needs
    // no replace handler.
    return std::string(REPORT_PREFIX) + JsonValue{{"players", std::move(list)}}.dump();
}

std::optional<std::vector<BattleReportRow>> MatchedBattle::ReadReport(std::string_view line) {
    if (line.size() > MAX_REPORT_BYTES || !line.starts_with(REPORT_PREFIX)) return std::nullopt;
    // Drops the 15 characters of the prefix, leaving only the JSON for the parser.
    line.remove_prefix(std::string_view(REPORT_PREFIX).size());
    const auto doc = engine::ParseOutsideJson<JsonValue>(line);
    if (!doc || !doc->is_object()) return std::nullopt;
    const auto list = doc->find("players");
    if (list == doc->end() || !list->is_array() || list->size() > MAX_PLAYERS) return std::nullopt;
    std::vector<BattleReportRow> out;
    std::set<int32_t> ids;
    for (const JsonValue& row : *list) {
        if (!row.is_object()) return std::nullopt;
        const auto id = IntIn(row, "id", 1, kMaxId);
        const auto result = IntIn(row, "result", -1, 1);
        const auto score = IntIn(row, "score", -kMaxScore, kMaxScore);
        // Ranks run from 1 to MAX_PLAYERS, here 6. Two rows may share a rank, since only ids are
        // checked for repeats.
        const auto rank = IntIn(row, "rank", 1, static_cast<int64_t>(MAX_PLAYERS));
        const auto mvp = row.find("mvp");
        if (!id || !result || !score || !rank || mvp == row.end() || !mvp->is_boolean() || !ids.insert(*id).second)
            return std::nullopt;
        out.push_back({*id, *result, *score, *rank, mvp->get<bool>()});
    }
    return out;
}

}  // namespace game
