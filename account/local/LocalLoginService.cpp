/*
 * Answers the login requests of a local account server, turning each into a stored player and a
 * reply. A handler pulls its fields from the request, proves who is asking by a stored password,
 * an account password or a platform proof, then finds or creates the player in the store. The
 * login paths end in ReplyLoginSuccess, which ties the link's address to the player id, and the
 * daily reset later relies on that tie. Account passwords take a detour through a hashing worker
 * and come back by address. InitComponent has to run before Init's handlers receive a message,
 * since they use the store unchecked.
 */
#include "account/local/LocalLoginService.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalChannelCheckService.h"
#include "account/modules/SocialType.h"
#include "data/tables/ErrorCode.h"
#include "framework/core/DLoger.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/server/TcpServer.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

// The server's own failures beside the shared login errors; the client
// answers both as an unknown failure.
constexpr uint16_t kUnknownPlayer = 7;
constexpr uint16_t kServerError = 8;

constexpr uint16_t Code(LoginErrorCode code) { return static_cast<uint16_t>(code); }

// The platforms whose logins the client sends.
constexpr SocialType kVerifiedPlatforms[] = {SocialType::QQ,   SocialType::Apple,  SocialType::TapTap,
                                             SocialType::WX,   SocialType::HuaWei, SocialType::Oppo,
                                             SocialType::Vivo, SocialType::XiaoMi, SocialType::Garden233};
constexpr size_t kMaxSocialIdLength = 256;

// At most this many connections remember their player; the oldest goes first.
constexpr size_t kRememberedLinks = 4096;

// A missing key and a value of another type both read as an empty string, so a malformed request
// fails the later length, password or proof check instead of throwing here.
std::string TextOf(const JsonValue& doc, const char* key) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The number is read as 64 bits and ranged before it is narrowed; cast directly, 4294967297 would
// become player 1. Zero, negative, fractional and textual ids all give nullopt.
std::optional<int32_t> IdOf(const JsonValue& doc) {
    const auto it = doc.find("id");
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v <= 0 || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

// The ranges are spelled out so the locale plays no part, and a byte of a multi-byte UTF-8
// character is refused. Empty text passes, so the length has to be checked separately.
bool Legal(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The first failing check of an account name and password, or 0.
uint16_t AccountInputError(std::string_view name, std::string_view password) {
    // Lengths are in bytes, with 4 and 20 both accepted. The order decides which error is
    // reported: a three-letter name with an illegal password gives the name length error.
    if (name.size() < 4 || name.size() > 20) return Code(LoginErrorCode::PIM_AccountNameLengthError);
    if (password.size() < 4 || password.size() > 20) return Code(LoginErrorCode::PIM_PasswordLengthError);
    if (!Legal(name)) return Code(LoginErrorCode::PIM_AccountNameIllegal);
    if (!Legal(password)) return Code(LoginErrorCode::PIM_PassworkIllegal);
    // The callers compare the result with 0, so they depend on Success having that value.
    return Code(LoginErrorCode::Success);
}

}  // namespace

void LocalLoginService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    store_ = std::make_unique<LocalPlayerStore>(engine::Application::persistentDataPath());
    // The installation's platform key, when set, stands behind every social
    // and store platform this server knows.
    std::string keyError;
    if (std::shared_ptr<const PlatformVerifier> local = LocalPlatformVerifier::FromSetting(&keyError)) {
        // One verifier object is shared by all these platforms; AccountOf is given the social type
        // with each proof, so it can tell them apart.
        for (const SocialType type : kVerifiedPlatforms) SetVerifier(static_cast<int32_t>(type), local);
    } else if (!keyError.empty()) {
        DLoger::LError("Platform logins are refused: " + keyError);
    }
    // A link that closes is forgotten, so a later link from the same address
    // and port is nobody until it logs in itself.
    if (TcpServer* tcp = entity().GetComponent<TcpServer>()) {
        disconnectSub_ = tcp->onConnDisconnect.Subscribe([this](const std::string& address) {
            // Only what belongs to the link is dropped. The delay of a guessed account and the
            // hourly count of a host outlive it, so reconnecting does not reset them.
            std::erase_if(links_, [&](const auto& e) { return e.first == address; });
            linkFailures_.erase(address);
            registrationsByLink_.erase(address);
        });
        // Without a TCP server, or without its actor, hasher_ stays null and OnAccountLogin
        // computes the hash in place.
        if (IMainThreadAsync* mainThread = tcp->actor.get())
            hasher_ = std::make_unique<PasswordHashWorker>(*mainThread, &LocalPlayerStore::AccountPasswordHash);
    }
}

// The disconnect callback and the queued hash callbacks hold this object's pointer, so both
// sources are shut off before the maps they change are destroyed.
void LocalLoginService::OnDestroy() {
    if (hasher_) hasher_->Stop();
    disconnectSub_.Reset();
}

void LocalLoginService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler(Msg::REGISTER, [this](BaseConn& c, const JsonValue& j) { OnRegister(c, j); });
    RegisterHandler(Msg::LOGIN, [this](BaseConn& c, const JsonValue& j) { OnLogin(c, j); });
    RegisterHandler(Msg::ACCOUNT_LOGIN, [this](BaseConn& c, const JsonValue& j) { OnAccountLogin(c, j); });
    RegisterHandler(Msg::ACCOUNT_REGIST, [this](BaseConn& c, const JsonValue& j) { OnAccountRegist(c, j); });
    RegisterHandler(Msg::SOCIAL_LOGIN, [this](BaseConn& c, const JsonValue& j) { OnSocialLogin(c, j); });
    RegisterHandler(Msg::SOCIAL_WX_CODE_LOGIN, [this](BaseConn& c, const JsonValue& j) { OnWXCodeLogin(c, j); });
    // This request carries no document, so its player is the one the link logged in as.
    RegisterHandler(Msg::DAILY_REFRESH, [this](BaseConn& c) { OnDailyRefresh(c); });
}

void LocalLoginService::RememberLink(const std::string& address, int32_t id) {
    // Removing the old entry first keeps one entry per address and puts a repeated login at the
    // back. The front is therefore the link that logged in longest ago, and that one goes when
    // entry 4097 is added.
    std::erase_if(links_, [&](const auto& e) { return e.first == address; });
    links_.emplace_back(address, id);
    if (links_.size() > kRememberedLinks) links_.erase(links_.begin());
}

// Gives nullopt for a link that has not logged in, has closed or was pushed out by newer ones;
// callers have to treat these alike.
std::optional<int32_t> LocalLoginService::LinkedPlayer(const std::string& address) const {
    for (const auto& [a, id] : links_)
        if (a == address) return id;
    return std::nullopt;
}

void LocalLoginService::Reply(BaseConn& conn, uint16_t msg, const JsonValue& doc) {
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, msg, doc);
    else conn.Send(msg, doc);
}

// The last step of every successful login. The password is either the one the client just proved
// or one newly issued, and it is handed to LoginContent so the client can keep it for its next
// login.
void LocalLoginService::ReplyLoginSuccess(BaseConn& conn, LocalPlayerStore::Player& player, const std::string& ppw) {
    using Player = LocalPlayerStore::Player;
    // The login's own bookkeeping is no reason to refuse it: when it cannot
    // be written (a full disk, a read-only folder) the player still logs in,
    // and the next save writes it.
    Player saved = player;
    saved.record["last_login_date"] = STool::ToMysqlTimeStr(STool::UtcNow());
    // A record without the field counts from 0, so its first login stores 1. The changes go into a
    // copy, and the caller's player takes them over only once they are stored.
    saved.record["login_times"] = player.record.value("login_times", 0) + 1;
    if (store_->Save(saved)) player = std::move(saved);
    else DLoger::LError("Player " + std::to_string(player.id()) + " logs in, but the login could not be saved");
    // The link is tied to the player before the reply goes out, so a request the client sends on
    // receiving it already finds its player. A failed save does not prevent this.
    RememberLink(conn.Address(), player.id());
    JsonValue reply = JsonValue::object();
    reply["state"] = "success";
    reply["content"] = LocalPlayerStore::LoginContent(player, ppw);
    reply["target_new_version"] = targetNewVersion;
    if (const auto& log = DLogModule()) log->L("玩家登入：" + std::to_string(player.id()));
    Reply(conn, Msg::LOGIN, reply);
}

// Registration, social and WeChat failures are answered under LOGIN too, not under the message
// that was asked. A refused account password goes through ReplyAccountLoginFailure instead.
void LocalLoginService::ReplyLoginFailure(BaseConn& conn, int errorCode) {
    JsonValue reply = JsonValue::object();
    reply["state"] = "failed";
    reply["content"] = "login refused";
    reply["error_code"] = errorCode;
    if (const auto& log = DLogModule()) log->L("登入被拒绝，错误码：" + std::to_string(errorCode));
    Reply(conn, Msg::LOGIN, reply);
}

bool LocalLoginService::TakeRegistration(const BaseConn& conn) {
    const std::string address = conn.Address();
    // Cutting at the last colon removes the port and keeps colons inside the host itself:
    // "host:5000" gives "host". Without a colon the whole text is the host.
    const std::string host = address.substr(0, address.rfind(':'));
    const auto now = std::chrono::steady_clock::now();
    auto& times = registrationsByHost_[host];
    // Times older than an hour leave before the count, so the vector's size is the number of
    // registrations in a sliding hour. The steady clock keeps a changed system time from
    // shortening or stretching it.
    std::erase_if(times, [&](const auto& t) { return now - t > std::chrono::hours(1); });
    int& byLink = registrationsByLink_[address];
    // With the default limit of 3 the fourth player on a link is refused. The sizes are compared
    // by value across signed and unsigned, so a negative hourly limit refuses everyone rather than
    // turning into a huge number. A refused attempt adds to neither count.
    if (byLink >= maxRegistrationsPerLink || std::cmp_greater_equal(times.size(), maxRegistrationsPerAddressPerHour)) {
        if (const auto& log = DLogWarning()) log->L("Registration refused, too many new players from " + host);
        return false;
    }
    // The attempt is counted before the player is made, so a registration that then fails in the
    // store still uses up its place.
    ++byLink;
    times.push_back(now);
    // The sweep runs only once the map has outgrown its limit. Times are appended in order, so a
    // host whose last time is over an hour old has none that still counts; the current host was
    // just added and stays.
    if (registrationsByHost_.size() > kMaxTrackedAccounts) {
        std::erase_if(registrationsByHost_,
                      [&](const auto& e) { return e.second.empty() || now - e.second.back() > std::chrono::hours(1); });
    }
    return true;
}

// Visitor registration, account registration and social login all create players through here, so
// they share the same limits. The callers cannot tell a spent limit from a store failure and
// answer both with kServerError.
std::optional<LocalPlayerStore::Player> LocalLoginService::CreatePlayer(const BaseConn& conn, const JsonValue& info,
                                                                        std::string* ppw) {
    if (!TakeRegistration(conn)) return std::nullopt;
    return store_->Create(info, ppw);
}

void LocalLoginService::OnRegister(BaseConn& conn, const JsonValue& info) {
    std::string ppw;
    auto player = CreatePlayer(conn, info, &ppw);
    if (!player) {
        ReplyLoginFailure(conn, kServerError);
        return;
    }
    ReplyLoginSuccess(conn, *player, ppw);
}

void LocalLoginService::OnLogin(BaseConn& conn, const JsonValue& rq) {
    const auto id = IdOf(rq);
    const std::string ppw = TextOf(rq, "ppw");
    // A request without a usable id does not reach the store and ends in the same refusal.
    auto player = id ? store_->CheckPassword(*id, ppw) : std::nullopt;
    if (!player) {
        // The same answer for an unknown id and a wrong password.
        ReplyLoginFailure(conn, kUnknownPlayer);
        return;
    }
    ReplyLoginSuccess(conn, *player, ppw);
}

// Malformed input, an account still waiting, an unknown name and a wrong password all get this one
// answer, so it does not tell the client which names exist.
void LocalLoginService::ReplyAccountLoginFailure(BaseConn& conn) {
    Reply(conn, Msg::ACCOUNT_LOGIN,
          JsonValue{{"state", "failed"}, {"error_code", Code(LoginErrorCode::PIM_PassworkIllegal)}});
}

// Links are looked up by address because a hash finishes after its handler has returned, when the
// connection may be gone; null means there is nobody left to answer.
BaseConn* LocalLoginService::ConnAt(const std::string& address) const {
    const TcpServer* tcp = entity().GetComponent<TcpServer>();
    return tcp ? tcp->FindConn(address) : nullptr;
}

void LocalLoginService::OnAccountLogin(BaseConn& conn, const JsonValue& rq) {
    const std::string name = TextOf(rq, "account_id");
    const std::string password = TextOf(rq, "account_pw");
    // The same check guards registration, so input failing it cannot match an account registered
    // here. It is refused without a lookup or a hash and is not counted as a wrong password.
    if (AccountInputError(name, password) != 0) return ReplyAccountLoginFailure(conn);
    // An account that was guessed at waits out its delay without a hash.
    if (const auto it = accountFailures_.find(name);
        it != accountFailures_.end() && std::chrono::steady_clock::now() < it->second.waitUntil)
        return ReplyAccountLoginFailure(conn);
    const auto player = store_->FindAccount(name);
    // An unknown name continues with an empty hash and id 0. The worker still hashes the password
    // for it, so it takes the same route as a wrong password, and the test for an empty hash keeps
    // it from ever matching.
    const auto [salt, hash] = player ? LocalPlayerStore::AccountSecret(*player) : std::pair<std::string, std::string>();
    const std::string address = conn.Address();
    const int32_t id = player ? player->id() : 0;
    // The hash runs on the worker; without one (no listener to find the
    // link again) it runs here.
    if (!hasher_ || !ConnAt(address)) {
        const bool matches =
            !hash.empty() && LocalPlayerStore::SameHash(LocalPlayerStore::AccountPasswordHash(password, salt), hash);
        if (!matches) return ReplyAccountLoginFailure(conn);
        auto found = store_->Find(id);
        std::string ppw;
        if (!found || !store_->IssuePassword(*found, &ppw)) return ReplyLoginFailure(conn, kServerError);
        return ReplyLoginSuccess(conn, *found, ppw);
    }
    // The callback runs after this handler has returned, so it copies plain values and holds
    // neither the connection nor the player. The player is read again by id once the password is
    // known to match.
    const bool queued = hasher_->Hash(password, salt, [this, address, name, id, hash](const std::string& got) {
        OnAccountPasswordChecked(address, name, id, !hash.empty() && LocalPlayerStore::SameHash(got, hash));
    });
    // The normal answer comes from the callback, so a check that was not queued has to be answered
    // here. It counts against neither the account nor the link.
    if (!queued) {
        DLoger::LError("Account login refused: the password checks are backed up");
        ReplyLoginFailure(conn, kServerError);
    }
}

void LocalLoginService::OnAccountPasswordChecked(const std::string& address, const std::string& name, int32_t id,
                                                 bool matches) {
    // The link may have closed while the hash ran. The failure counts are updated before that
    // matters, so hanging up right after a wrong password does not escape them.
    BaseConn* conn = ConnAt(address);
    if (matches) {
        accountFailures_.erase(name);
        linkFailures_.erase(address);
        if (!conn) return;
        // A device that logs in to an account gets a password of its own.
        auto player = store_->Find(id);
        std::string ppw;
        if (!player || !store_->IssuePassword(*player, &ppw)) return ReplyLoginFailure(*conn, kServerError);
        return ReplyLoginSuccess(*conn, *player, ppw);
    }
    // Room is needed only for a name not yet tracked. The map is sorted, so the entry dropped is
    // the first by name, not the oldest.
    if (accountFailures_.size() >= kMaxTrackedAccounts && !accountFailures_.contains(name))
        accountFailures_.erase(accountFailures_.begin());
    AccountFailures& f = accountFailures_[name];
    ++f.count;
    if (f.count > kFreeAccountFailures) {
        // The first three failures cost nothing. The fourth waits 2^0 = 1 second, the fifth 2, the
        // ninth 32, and the tenth would wait 64 but is held at 60. Capping the exponent at 16
        // keeps the power small however far the count grows.
        const double delay =
            std::min(kMaxAccountDelaySeconds, std::ldexp(1.0, std::min(f.count - kFreeAccountFailures - 1, 16)));
        f.waitUntil =
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(delay));
    }
    if (!conn) return;
    ReplyAccountLoginFailure(*conn);
    // The count covers the link whatever names it tried, and the fifth wrong password closes it.
    // The refusal is sent first, so the client still gets its answer.
    if (++linkFailures_[address] >= kMaxLinkFailures) {
        if (const auto& log = DLogWarning()) log->L("Too many wrong account passwords, closing " + address);
        // The count goes with the link, so a later connection from the same address starts from
        // zero.
        linkFailures_.erase(address);
        conn->Disconnect();
    }
}

void LocalLoginService::OnAccountRegist(BaseConn& conn, const JsonValue& rq) {
    const std::string name = TextOf(rq, "account_id");
    const std::string password = TextOf(rq, "account_pw");
    auto fail = [&](int code) {
        Reply(conn, Msg::ACCOUNT_REGIST, JsonValue{{"state", "failed"}, {"error_code", code}});
    };
    // The checks that need no player come first, so a bad or taken name neither creates a player
    // nor uses up a registration.
    if (const int error = AccountInputError(name, password); error != 0) return fail(error);
    if (store_->FindAccount(name)) return fail(Code(LoginErrorCode::PIM_AccountNameAlreadyRegisted));
    // The visitor that asks becomes the account; a device without a visitor
    // gets a new player.
    const auto id = IdOf(rq);
    // The visitor has to prove itself with its own password; an id alone would let a request claim
    // another player's progress.
    auto player = id ? store_->CheckPassword(*id, TextOf(rq, "ppw")) : std::nullopt;
    // A player that already has an account name keeps it, and the request continues as if no
    // visitor had been given.
    if (player && !player->record.value("account_id", std::string()).empty()) player.reset();
    std::string ppw;
    if (!player) player = CreatePlayer(conn, rq, &ppw);
    if (!player || !store_->SetAccount(*player, name, password)) return fail(kServerError);
    // Registering does not log the link in: no player document is sent, and the password of a
    // newly made player is dropped. The device receives one when it logs in to the account.
    Reply(conn, Msg::ACCOUNT_REGIST, JsonValue{{"state", "success"}});
    if (LocalAccountServer* server = server_.get())
        server->ReplyArgs(conn, Msg::CHANGE_PROPERTY, JsonValue{{"account_id", name}});
}

void LocalLoginService::SetVerifier(int32_t socialType, std::shared_ptr<const PlatformVerifier> verifier) {
    // A null verifier removes the platform, and a second one replaces the first, so a caller can
    // override what InitComponent installed.
    if (verifier) verifiers_[socialType] = std::move(verifier);
    else verifiers_.erase(socialType);
}

// The account returned is the one the verifier reads from the proof, not one the client claims. An
// empty proof is turned away before the verifier is asked.
std::optional<std::string> LocalLoginService::ProvenAccount(int32_t socialType, std::string_view proof) const {
    const auto it = verifiers_.find(socialType);
    if (it == verifiers_.end() || proof.empty()) return std::nullopt;
    return it->second->AccountOf(socialType, proof);
}

// A genuine proof of another account fails the comparison. The development switch is tested first
// and skips the verifier; it has no effect on the WeChat code login, which calls ProvenAccount
// directly.
bool LocalLoginService::ProofHolds(int32_t socialType, const std::string& account, std::string_view proof) const {
    if (trustPlatformIds) return true;
    const auto proven = ProvenAccount(socialType, proof);
    return proven && *proven == account;
}

void LocalLoginService::OnSocialLogin(BaseConn& conn, const JsonValue& rq) {
    const auto type = rq.find("social_type");
    const std::string socialId = TextOf(rq, "social_pw");
    // The presence and type tests come before the reads that depend on them, and the range is
    // tested in 64 bits so that the cast below cannot change the number.
    if (type == rq.end() || !type->is_number_integer() || type->get<int64_t>() <= 0 ||
        type->get<int64_t>() > INT32_MAX || socialId.empty() || socialId.size() > kMaxSocialIdLength) {
        ReplyLoginFailure(conn, kUnknownPlayer);
        return;
    }
    const auto socialType = static_cast<int32_t>(type->get<int64_t>());
    // A store account logs in right after its check passed on this link, for
    // the same id; any other login shows its platform's proof for that id.
    bool proven = ProofHolds(socialType, socialId, TextOf(rq, "social_token"));
    // The store check is consulted only when the proof did not hold, and only for platforms that
    // use one. It is asked for this link, platform and id together, so a check passed for another
    // id does not help.
    if (!proven && LocalChannelCheckService::NeedsCheck(socialType)) {
        LocalChannelCheckService* checks = entity().GetComponent<LocalChannelCheckService>();
        proven = checks && checks->TakeCheck(conn.Address(), socialType, socialId);
    }
    if (!proven) {
        ReplyLoginFailure(conn, kUnknownPlayer);
        return;
    }
    SocialLoginAs(conn, rq, socialType, socialId);
}

void LocalLoginService::OnWXCodeLogin(BaseConn& conn, const JsonValue& rq) {
    // The code is exchanged here, where the app secret is; a code that does
    // not exchange is refused like any unproven login.
    constexpr auto wx = static_cast<int32_t>(SocialType::WX);
    const auto openid = ProvenAccount(wx, TextOf(rq, "social_code"));
    // The id comes from the exchange rather than from the client, but it is stored the same way
    // and so keeps the same length limit.
    if (!openid || openid->empty() || openid->size() > kMaxSocialIdLength) {
        ReplyLoginFailure(conn, kUnknownPlayer);
        return;
    }
    SocialLoginAs(conn, rq, wx, *openid);
}

// Both callers have proven the id before this point, and nothing here checks it again. An account
// already bound wins; otherwise the device's visitor is bound, and failing that a new player.
void LocalLoginService::SocialLoginAs(BaseConn& conn, const JsonValue& rq, int32_t socialType,
                                      const std::string& socialId) {
    auto player = store_->FindSocial(socialType, socialId);
    std::string ppw;
    if (!player) {
        // The device's visitor takes the social account when it has none.
        const auto id = IdOf(rq);
        player = id ? store_->CheckPassword(*id, TextOf(rq, "ppw")) : std::nullopt;
        // A missing or zero social_type means unbound. A visitor already bound to a platform is
        // left as it is, and a new player takes this account.
        if (player && player->record.value("social_type", 0) != 0) player.reset();
        if (!player) player = CreatePlayer(conn, rq, &ppw);
        if (!player || !store_->BindSocial(*player, socialType, socialId)) {
            ReplyLoginFailure(conn, kServerError);
            return;
        }
    }
    // Only a player just created has a password here already. A known account or an adopted
    // visitor gets a fresh one, which the reply must carry because the device has no other way to
    // learn it.
    if (ppw.empty() && !store_->IssuePassword(*player, &ppw)) {
        ReplyLoginFailure(conn, kServerError);
        return;
    }
    ReplyLoginSuccess(conn, *player, ppw);
}

void LocalLoginService::OnDailyRefresh(BaseConn& conn) {
    const auto id = LinkedPlayer(conn.Address());
    auto player = id ? store_->Find(*id) : std::nullopt;
    // A link without a known player gets no answer at all.
    if (!player) return;
    // The day changes by this server's clock against the player's own record:
    // asking again on the same day changes nothing.
    const std::string now = STool::ToMysqlTimeStr(STool::UtcNow());
    const std::string last = TextOf(player->record, "daily_refresh_date");
    // The first ten characters are the date, zero-padded from year to day, so text order is date
    // order: day 09 sorts before day 10. A missing or short value counts as a new day, and a
    // stored date ahead of the clock does not. The clock is UTC, so the day turns at midnight UTC.
    const bool newDay = last.size() < 10 || last.compare(0, 10, now, 0, 10) < 0;
    if (newDay) {
        player->record["daily_refresh_date"] = now;
        player->record["today_pvp_times"] = 0;
        // The gift boxes' daily count starts again with the day.
        player->record["open_box_total_times"] = 0;
        // When the reset cannot be stored nothing is pushed, so the client does not show counts
        // the record lacks.
        if (!store_->Save(*player)) return;
    }
    // The push is built from the record after any reset, so asking again on the same day returns
    // the current counts instead of zeros.
    const JsonValue& r = player->record;
    auto count = [&](const char* key) {
        const auto it = r.find(key);
        return it != r.end() && it->is_number_integer() ? it->get<int64_t>() : int64_t{0};
    };
    if (LocalAccountServer* server = server_.get())
        server->ReplyArgs(conn, Msg::CHANGE_PROPERTY,
                          JsonValue{{"daily_refresh_date", TextOf(r, "daily_refresh_date")},
                                    {"today_pvp_times", count("today_pvp_times")},
                                    {"open_box_total_times", count("open_box_total_times")}});
}

void RegisterLocalLoginServiceTypes() {
    // Only the announced version can be set by field name; the registration limits and the
    // development switch have to be set in code.
    engine::ComponentRegistry::Register<LocalLoginService>("LocalLoginService")
        .Field("targetNewVersion", &LocalLoginService::targetNewVersion);
}

}  // namespace game
