#include "account/local/LocalLoginService.h"

#include <algorithm>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalChannelCheckService.h"
#include "data/tables/ErrorCode.h"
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

// At most this many connections remember their player; the oldest goes first.
constexpr size_t kRememberedLinks = 4096;

std::string TextOf(const JsonValue& doc, const char* key) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<int32_t> IdOf(const JsonValue& doc) {
    const auto it = doc.find("id");
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const int64_t v = it->get<int64_t>();
    if (v <= 0 || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
}

bool Legal(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The first failing check of an account name and password, or 0.
uint16_t AccountInputError(std::string_view name, std::string_view password) {
    if (name.size() < 4 || name.size() > 20) return Code(LoginErrorCode::PIM_AccountNameLengthError);
    if (password.size() < 4 || password.size() > 20) return Code(LoginErrorCode::PIM_PasswordLengthError);
    if (!Legal(name)) return Code(LoginErrorCode::PIM_AccountNameIllegal);
    if (!Legal(password)) return Code(LoginErrorCode::PIM_PassworkIllegal);
    return Code(LoginErrorCode::Success);
}

}  // namespace

void LocalLoginService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    store_ = std::make_unique<LocalPlayerStore>(engine::Application::persistentDataPath());
    // A link that closes is forgotten, so a later link from the same address
    // and port is nobody until it logs in itself.
    if (TcpServer* tcp = entity().GetComponent<TcpServer>())
        disconnectSub_ = tcp->onConnDisconnect.Subscribe([this](const std::string& address) {
            std::erase_if(links_, [&](const auto& e) { return e.first == address; });
        });
}

void LocalLoginService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler(Msg::REGISTER, [this](BaseConn& c, const JsonValue& j) { OnRegister(c, j); });
    RegisterHandler(Msg::LOGIN, [this](BaseConn& c, const JsonValue& j) { OnLogin(c, j); });
    RegisterHandler(Msg::ACCOUNT_LOGIN, [this](BaseConn& c, const JsonValue& j) { OnAccountLogin(c, j); });
    RegisterHandler(Msg::ACCOUNT_REGIST, [this](BaseConn& c, const JsonValue& j) { OnAccountRegist(c, j); });
    RegisterHandler(Msg::SOCIAL_LOGIN, [this](BaseConn& c, const JsonValue& j) { OnSocialLogin(c, j); });
    RegisterHandler(Msg::DAILY_REFRESH, [this](BaseConn& c) { OnDailyRefresh(c); });
}

void LocalLoginService::RememberLink(const std::string& address, int32_t id) {
    std::erase_if(links_, [&](const auto& e) { return e.first == address; });
    links_.emplace_back(address, id);
    if (links_.size() > kRememberedLinks) links_.erase(links_.begin());
}

std::optional<int32_t> LocalLoginService::LinkedPlayer(const std::string& address) const {
    for (const auto& [a, id] : links_)
        if (a == address) return id;
    return std::nullopt;
}

void LocalLoginService::Reply(BaseConn& conn, uint16_t msg, const JsonValue& doc) {
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, msg, doc);
    else conn.Send(msg, doc);
}

void LocalLoginService::ReplyLoginSuccess(BaseConn& conn, LocalPlayerStore::Player& player, const std::string& ppw) {
    player.record["last_login_date"] = STool::ToMysqlTimeStr(STool::UtcNow());
    player.record["login_times"] = player.record.value("login_times", 0) + 1;
    if (!store_->Save(player)) {
        ReplyLoginFailure(conn, kServerError);
        return;
    }
    RememberLink(conn.Address(), player.id());
    JsonValue reply = JsonValue::object();
    reply["state"] = "success";
    reply["content"] = LocalPlayerStore::LoginContent(player, ppw);
    reply["target_new_version"] = targetNewVersion;
    if (const auto& log = DLogModule()) log->L("玩家登入：" + std::to_string(player.id()));
    Reply(conn, Msg::LOGIN, reply);
}

void LocalLoginService::ReplyLoginFailure(BaseConn& conn, int errorCode) {
    JsonValue reply = JsonValue::object();
    reply["state"] = "failed";
    reply["content"] = "login refused";
    reply["error_code"] = errorCode;
    if (const auto& log = DLogModule()) log->L("登入被拒绝，错误码：" + std::to_string(errorCode));
    Reply(conn, Msg::LOGIN, reply);
}

void LocalLoginService::OnRegister(BaseConn& conn, const JsonValue& info) {
    std::string ppw;
    auto player = store_->Create(info, &ppw);
    if (!player) {
        ReplyLoginFailure(conn, kServerError);
        return;
    }
    ReplyLoginSuccess(conn, *player, ppw);
}

void LocalLoginService::OnLogin(BaseConn& conn, const JsonValue& rq) {
    const auto id = IdOf(rq);
    const std::string ppw = TextOf(rq, "ppw");
    auto player = id ? store_->CheckPassword(*id, ppw) : std::nullopt;
    if (!player) {
        // The same answer for an unknown id and a wrong password.
        ReplyLoginFailure(conn, kUnknownPlayer);
        return;
    }
    ReplyLoginSuccess(conn, *player, ppw);
}

void LocalLoginService::OnAccountLogin(BaseConn& conn, const JsonValue& rq) {
    const std::string name = TextOf(rq, "account_id");
    const std::string password = TextOf(rq, "account_pw");
    auto player = AccountInputError(name, password) == 0 ? store_->FindAccount(name) : std::nullopt;
    std::string ppw;
    if (!player || !store_->CheckAccountPassword(*player, password)) {
        Reply(conn, Msg::ACCOUNT_LOGIN,
              JsonValue{{"state", "failed"}, {"error_code", Code(LoginErrorCode::PIM_PassworkIllegal)}});
        return;
    }
    // A device that logs in to an account gets a password of its own.
    if (!store_->IssuePassword(*player, &ppw)) {
        ReplyLoginFailure(conn, kServerError);
        return;
    }
    ReplyLoginSuccess(conn, *player, ppw);
}

void LocalLoginService::OnAccountRegist(BaseConn& conn, const JsonValue& rq) {
    const std::string name = TextOf(rq, "account_id");
    const std::string password = TextOf(rq, "account_pw");
    auto fail = [&](int code) {
        Reply(conn, Msg::ACCOUNT_REGIST, JsonValue{{"state", "failed"}, {"error_code", code}});
    };
    if (const int error = AccountInputError(name, password); error != 0) return fail(error);
    if (store_->FindAccount(name)) return fail(Code(LoginErrorCode::PIM_AccountNameAlreadyRegisted));
    // The visitor that asks becomes the account; a device without a visitor
    // gets a new player.
    const auto id = IdOf(rq);
    auto player = id ? store_->CheckPassword(*id, TextOf(rq, "ppw")) : std::nullopt;
    if (player && !player->record.value("account_id", std::string()).empty()) player.reset();
    std::string ppw;
    if (!player) player = store_->Create(rq, &ppw);
    if (!player || !store_->SetAccount(*player, name, password)) return fail(kServerError);
    Reply(conn, Msg::ACCOUNT_REGIST, JsonValue{{"state", "success"}});
    if (LocalAccountServer* server = server_.get())
        server->ReplyArgs(conn, Msg::CHANGE_PROPERTY, JsonValue{{"account_id", name}});
}

void LocalLoginService::OnSocialLogin(BaseConn& conn, const JsonValue& rq) {
    const auto type = rq.find("social_type");
    const std::string socialId = TextOf(rq, "social_pw");
    if (type == rq.end() || !type->is_number_integer() || type->get<int64_t>() <= 0 ||
        type->get<int64_t>() > INT32_MAX || socialId.empty() || socialId.size() > 256) {
        ReplyLoginFailure(conn, kUnknownPlayer);
        return;
    }
    const auto socialType = static_cast<int32_t>(type->get<int64_t>());
    // A store account logs in only right after its check passed on this
    // link, for the same id: the id alone proves nothing.
    if (LocalChannelCheckService::NeedsCheck(socialType)) {
        LocalChannelCheckService* checks = entity().GetComponent<LocalChannelCheckService>();
        if (!checks || !checks->TakeCheck(conn.Address(), socialType, socialId)) {
            ReplyLoginFailure(conn, kUnknownPlayer);
            return;
        }
    }
    auto player = store_->FindSocial(socialType, socialId);
    std::string ppw;
    if (!player) {
        // The device's visitor takes the social account when it has none.
        const auto id = IdOf(rq);
        player = id ? store_->CheckPassword(*id, TextOf(rq, "ppw")) : std::nullopt;
        if (player && player->record.value("social_type", 0) != 0) player.reset();
        if (!player) player = store_->Create(rq, &ppw);
        if (!player || !store_->BindSocial(*player, socialType, socialId)) {
            ReplyLoginFailure(conn, kServerError);
            return;
        }
    }
    if (ppw.empty() && !store_->IssuePassword(*player, &ppw)) {
        ReplyLoginFailure(conn, kServerError);
        return;
    }
    ReplyLoginSuccess(conn, *player, ppw);
}

void LocalLoginService::OnDailyRefresh(BaseConn& conn) {
    const auto id = LinkedPlayer(conn.Address());
    auto player = id ? store_->Find(*id) : std::nullopt;
    if (!player) return;
    const std::string now = STool::ToMysqlTimeStr(STool::UtcNow());
    player->record["daily_refresh_date"] = now;
    player->record["today_pvp_times"] = 0;
    // The gift boxes' daily count starts again with the day.
    player->record["open_box_total_times"] = 0;
    if (!store_->Save(*player)) return;
    if (LocalAccountServer* server = server_.get())
        server->ReplyArgs(conn, Msg::CHANGE_PROPERTY,
                          JsonValue{{"daily_refresh_date", now}, {"today_pvp_times", 0}, {"open_box_total_times", 0}});
}

void RegisterLocalLoginServiceTypes() {
    engine::ComponentRegistry::Register<LocalLoginService>("LocalLoginService")
        .Field("targetNewVersion", &LocalLoginService::targetNewVersion);
}

}  // namespace game
