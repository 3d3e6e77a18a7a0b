/*
 * Checks a name and an identity-card number from a client and turns the birth date in the number
 * into an age band. OnVerify looks up the link's player, runs the checks one after another and
 * leaves through Refuse at the first that fails. The band is saved before it is pushed, and the
 * success reply goes out last. LevelOfIdentityNumber and IsAcceptableName are static and keep no
 * state, so the day to judge by is passed in.
 */
#include "account/local/LocalIdentityService.h"

#include <array>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "wire/net/Msg.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

constexpr size_t kIdentityNumberLength = 18;
constexpr size_t kLongestName = 64;  // bytes of UTF-8

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Expects digits only and few of them, as neither other characters nor overflow are checked.
// "1990" builds up as 1, 19, 199, 1990.
int Digits(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

// The ISO 7064 MOD 11-2 check character of the first 17 digits.
char CheckCharacter(std::string_view first17) {
    static constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr std::string_view kChecks = "10X98765432";
    // The weighted sum modulo 11 picks the character: remainder 0 gives '1', remainder 2 gives
    // 'X'. The loop reads 17 characters, so the caller checks length and digits first.
    int sum = 0;
    for (size_t i = 0; i < kWeights.size(); ++i) sum += (first17[i] - '0') * kWeights[i];
    return kChecks[static_cast<size_t>(sum % 11)];
}

int WholeYearsBetween(std::chrono::year_month_day born, std::chrono::year_month_day today) {
    // The difference in years is one too high until the birthday is reached: born 2010-06-15, on
    // 2026-06-14 it is 16 and drops to 15.
    int years = static_cast<int>(today.year()) - static_cast<int>(born.year());
    if (std::chrono::month_day(today.month(), today.day()) < std::chrono::month_day(born.month(), born.day())) --years;
    return years;
}

// The flag separates a missing or non-string value from an empty string, since both return "".
std::string IdentityTextOf(const JsonValue& doc, const char* key, bool* present) {
    const auto it = doc.is_object() ? doc.find(key) : doc.end();
    *present = it != doc.end() && it->is_string();
    return *present ? it->get<std::string>() : std::string();
}
}  // namespace

int LocalIdentityService::LevelOfIdentityNumber(std::string_view number, std::chrono::year_month_day today) {
    // The length comes first because the fixed positions read below rely on it.
    if (number.size() != kIdentityNumberLength) return 0;
    for (size_t i = 0; i + 1 < kIdentityNumberLength; ++i)
        if (!IsDigit(number[i])) return 0;
    // A lower-case x is accepted as the check character X.
    const char last = number.back() == 'x' ? 'X' : number.back();
    if (last != CheckCharacter(number.substr(0, 17))) return 0;
    using namespace std::chrono;
    // Positions 6 to 9 hold the year, 10 and 11 the month, 12 and 13 the day.
    const year_month_day born{year(Digits(number.substr(6, 4))),
                              month(static_cast<unsigned>(Digits(number.substr(10, 2)))),
                              day(static_cast<unsigned>(Digits(number.substr(12, 2))))};
    // ok() turns away dates such as 30 February before sys_days converts them. A birth date equal
    // to today still passes.
    if (!born.ok() || born.year() < year(1900) || sys_days(born) > sys_days(today)) return 0;
    const int age = WholeYearsBetween(born, today);
    // Ages 0 to 7 give 1, 8 to 15 give 2, 16 and 17 give 3, and 18 or more gives 4.
    if (age < 8) return 1;
    if (age < 16) return 2;
    if (age < 18) return 3;
    return 4;
}

bool LocalIdentityService::IsAcceptableName(std::string_view name) {
    // The limit counts bytes, so a name of three-byte characters may have 21 of them (63 bytes).
    if (name.empty() || name.size() > kLongestName) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

void LocalIdentityService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    login_ = entity().GetComponent<LocalLoginService>();
}

void LocalIdentityService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler(Msg::ANTIADI_VERIFY, [this](BaseConn& c, const JsonValue& rq) { OnVerify(c, rq); });
}

void LocalIdentityService::Refuse(BaseConn& conn, int errorCode) {
    if (const auto& log = DLogModule())
        log->L("Identity verification refused, error code " + std::to_string(errorCode));
    if (LocalAccountServer* server = server_.get())
        server->ReplyArgs(conn, Msg::ANTIADI_VERIFY, JsonValue{{"state", "failed"}, {"error_code", errorCode}});
}

void LocalIdentityService::OnVerify(BaseConn& conn, const JsonValue& rq) {
    LocalLoginService* login = login_.get();
    LocalPlayerStore* store = login ? login->Store() : nullptr;
    const auto id = login ? login->LinkedPlayer(conn.Address()) : std::nullopt;
    auto player = id && store ? store->Find(*id) : std::nullopt;
    if (!player) return Refuse(conn, kNotLoggedIn);
    // Level 0, or no level at all, means not verified. That is why the bands start at 1.
    if (player->record.value("antiadi_level", 0) != 0) return Refuse(conn, kAlreadyVerified);

    bool hasName = false, hasNumber = false;
    const std::string name = IdentityTextOf(rq, "name", &hasName);
    const std::string number = IdentityTextOf(rq, "content", &hasNumber);
    if (!hasName || !IsAcceptableName(name)) return Refuse(conn, kBadName);
    const auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now()));
    // A missing number takes the same path as an invalid one, both ending as level 0.
    const int level = hasNumber ? LevelOfIdentityNumber(number, today) : 0;
    if (level == 0) return Refuse(conn, kBadIdentityNumber);

    // Only the band is kept; the name and the number end with this request.
    player->record["antiadi_level"] = level;
    // Saving comes before the pushes, so the client is not told of a band that was not stored.
    if (!store->Save(*player)) return Refuse(conn, kServerError);
    if (const auto& log = DLogModule()) log->L("Identity verified for player " + std::to_string(player->id()));
    if (LocalAccountServer* server = server_.get()) {
        // The band arrives before the answer, so the client reads it when the answer closes.
        server->ReplyArgs(conn, Msg::CHANGE_PROPERTY, JsonValue{{"antiadi_level", level}});
        server->ReplyArgs(conn, Msg::ANTIADI_VERIFY, JsonValue{{"state", "success"}});
    }
}

void RegisterLocalIdentityServiceTypes() {
    engine::ComponentRegistry::Register<LocalIdentityService>("LocalIdentityService");
}

}  // namespace game
