#pragma once
// What the account server and the battle host it starts tell each other
// about one matched battle, outside the client protocol.
//
// The vouch goes from the account server to the host on the host's standard
// input, one line of JSON: the matched accounts, each with the stored check
// of its server-issued password (salt and SHA-256 of salt + password, never
// the password itself) and its own tank and shell records. A joining client
// proves itself with the id and password it sends today; the host seats it
// with the vouched tank, whatever tank it claims.
//
// The report goes back on the host's standard output once the match has
// ended: one line, REPORT_PREFIX followed by JSON with one row per seated
// player. The account server pays from its own tables; the report says only
// who played and how the match went for each.
//
// Both texts come from another process: every reader checks every bound and
// refuses the whole text on any fault.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct VouchedCredential {
    std::string salt;
    std::string hash;  // hex SHA-256 of salt followed by the password
};

struct VouchedPlayer {
    int32_t id = 0;
    std::string nickname;
    int32_t tank = 0;  // TankType
    int32_t tankLevel = 0;
    int32_t shell = 0;  // ExplosionObjectType
    int32_t shellLevel = 0;
    std::vector<VouchedCredential> credentials;  // one per device the account logged in on

    // True when the password hashes to one of the credentials.
    bool Accepts(std::string_view password) const;
};

// What a room's host chose for its battle; a plain match keeps the
// defaults.
struct MatchedBattleSetting {
    int32_t mapIndex = 0;  // the online map "Game_OL_{mapIndex}"; 0 the host's own choice
    bool addBots = true;   // AI tanks take the seats no player holds

    bool operator==(const MatchedBattleSetting&) const = default;
};

// The whole vouch: who may play and what the battle plays.
struct MatchedVouch {
    std::vector<VouchedPlayer> players;
    MatchedBattleSetting setting;
};

struct BattleReportRow {
    int32_t id = 0;
    int32_t result = 0;  // 1 won, 0 draw, -1 lost
    int32_t score = 0;
    int32_t rank = 0;  // 1 the best of the battle
    bool mvp = false;
};

class MatchedBattle {
public:
    static constexpr size_t MAX_PLAYERS = 6;
    static constexpr size_t MAX_CREDENTIALS = 8;
    static constexpr size_t MAX_TEXT = 64;                       // characters of a salt, hash or nickname
    static constexpr size_t MAX_VOUCH_BYTES = size_t{64} << 10;  // the whole vouch line
    static constexpr size_t MAX_REPORT_BYTES = 4096;             // the whole report line, prefix included
    static constexpr int32_t MAX_MAP_INDEX = 64;
    static constexpr const char* REPORT_PREFIX = "battle report: ";

    static std::string WriteVouch(const std::vector<VouchedPlayer>& players, const MatchedBattleSetting& setting = {});
    // Nothing when the text is not a vouch within the bounds above (no
    // player, a duplicate id, an id below 1, a credential-less player, a
    // setting out of bounds). A vouch without a setting plays the defaults.
    static std::optional<MatchedVouch> ReadMatchedVouch(std::string_view text);
    // The players of ReadMatchedVouch.
    static std::optional<std::vector<VouchedPlayer>> ReadVouch(std::string_view text);

    // The whole line, prefix included, without its line end.
    static std::string WriteReport(const std::vector<BattleReportRow>& rows);
    // Nothing when the line is not a report (no prefix, bad JSON, a row out
    // of bounds, a duplicate id, too many rows).
    static std::optional<std::vector<BattleReportRow>> ReadReport(std::string_view line);
};

}  // namespace game
