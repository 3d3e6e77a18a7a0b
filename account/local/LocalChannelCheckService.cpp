/*
 * Answers the login checks of four social types and remembers which connection passed with which
 * id. A handler passes the client's id and token through Check to the replaceable verifier, and a
 * pass is stored in pending_ under the connection's address before the reply goes out. TakeCheck
 * later matches and consumes that entry, so one pass counts once. Entries also go when their
 * connection closes, when the same address passes again, or when the table grows over its limit.
 * Replies go through LocalAccountServer, so its script rules apply to them.
 */
#include "account/local/LocalChannelCheckService.h"

#include <algorithm>

#include "wire/dispatch/JsonValue.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/server/TcpServer.h"
#include "data/tables/ErrorCode.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// The XiaoMi check answers with the store's own result code and a text.
constexpr int32_t kXiaoMiPassed = 200;
constexpr int32_t kXiaoMiRefused = 500;

constexpr auto kFailed = static_cast<int32_t>(ErrorCode::Failed);
constexpr auto kSuccess = static_cast<int32_t>(ErrorCode::Success);

// Printable ASCII without blanks: what a store's ids and tokens are made of.
bool WellFormed(const std::string& text, size_t maxLength) {
    // Bytes of 0x80 and above fail whether char is signed or not: they are either negative, and so
    // below the blank, or greater than 0x7f.
    return !text.empty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}
}  // namespace

void LocalChannelCheckService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    // A pass belongs to one connection. Without this, a later connection from the same address
    // could take a check it never made.
    if (TcpServer* tcp = entity().GetComponent<TcpServer>())
        disconnectSub_ =
            tcp->onConnDisconnect.Subscribe([this](const std::string& address) { pending_.erase(address); });
    // A verifier assigned before this call is kept, and the default fills in only when there is
    // none.
    if (!verifier) {
        verifier = [this](int32_t socialType, const std::string& id, const std::string& token) {
            // Looked up on each call rather than stored, so the order in which the components were
            // added does not matter. Without a login service every check is refused.
            const LocalLoginService* login = entity().GetComponent<LocalLoginService>();
            return WellFormed(id, kMaxIdLength) && WellFormed(token, kMaxTokenLength) && login &&
                   login->ProofHolds(socialType, id, token);
        };
    }
}

void LocalChannelCheckService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler<std::string, std::string>(
        Msg::CHANNEL_GARDEN233_VERIFY_ID,
        [this](BaseConn& c, std::string uid, std::string sid) { OnGarden233(c, uid, sid); });
    RegisterHandler<std::string>(Msg::CHANNEL_OPPO_LOGIN_CHECK_SSOID,
                                 [this](BaseConn& c, std::string result) { OnOppo(c, result); });
    RegisterHandler<std::string>(Msg::CHANNEL_VIVO_PRE_VERIFY_ID,
                                 [this](BaseConn& c, std::string result) { OnVivo(c, result); });
    RegisterHandler<std::string, std::string>(
        Msg::CHANNEL_XIAOMI_LOGIN_CHECK,
        [this](BaseConn& c, std::string uid, std::string sid) { OnXiaoMi(c, uid, sid); });
}

void LocalChannelCheckService::OnDestroy() {
    // The subscription's callback uses this object and pending_, so it is ended before the map is
    // cleared.
    disconnectSub_.Reset();
    pending_.clear();
}

bool LocalChannelCheckService::NeedsCheck(int32_t socialType) {
    return socialType == kGarden233 || socialType == kOppo || socialType == kVivo || socialType == kXiaoMi;
}

std::optional<std::string> LocalChannelCheckService::Check(int32_t socialType, const std::string& id,
                                                           const std::string& token) const {
    // Every refusal gives the same nullopt, so the caller cannot tell a bad size from a failed
    // proof. An empty token passes this line and is left to the verifier, whose default refuses
    // it.
    if (id.empty() || id.size() > kMaxIdLength || token.size() > kMaxTokenLength) return std::nullopt;
    if (!verifier || !verifier(socialType, id, token)) return std::nullopt;
    return id;
}

std::optional<std::string> LocalChannelCheckService::CheckLoginResult(int32_t socialType, const std::string& result,
                                                                      const char* idKey, const char* tokenKey) const {
    // The size limit comes before parsing, so an oversized text costs no parsing work.
    if (result.size() > kMaxLoginResultLength) return std::nullopt;
    const auto doc = engine::ParseOutsideJson<JsonValue>(result);
    if (!doc || !doc->is_object()) return std::nullopt;
    const auto id = doc->find(idKey);
    const auto token = doc->find(tokenKey);
    if (id == doc->end() || token == doc->end() || !token->is_string()) return std::nullopt;
    std::string idText;
    // The id may be a JSON string or an integer, and both end up as the same text: 12345 and
    // "12345" each give 12345. Other types are refused, and the token must be a string.
    if (id->is_string()) idText = id->get<std::string>();
    else if (id->is_number_integer()) idText = id->dump();
    else return std::nullopt;
    return Check(socialType, idText, token->get<std::string>());
}

void LocalChannelCheckService::Remember(const std::string& address, int32_t socialType, const std::string& id) {
    // A repeated check from one address replaces its earlier entry and takes a fresh order number,
    // so it counts as the newest.
    pending_[address] = {socialType, id, ++nextOrder_};
    if (pending_.size() <= kMaxPendingChecks) return;
    // A call adds at most one entry, so removing one restores the limit. The lowest order number
    // is the oldest: among 4, 7 and 9, the entry with 4 goes.
    const auto oldest = std::min_element(pending_.begin(), pending_.end(),
                                         [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    pending_.erase(oldest);
}

bool LocalChannelCheckService::TakeCheck(const std::string& address, int32_t socialType, const std::string& id) {
    const auto it = pending_.find(address);
    // A mismatch leaves the entry in place, so an attempt with the wrong type or id does not use
    // up the pass.
    if (it == pending_.end() || it->second.socialType != socialType || it->second.id != id) return false;
    pending_.erase(it);
    return true;
}

void LocalChannelCheckService::ReplyCheck(BaseConn& conn, uint16_t msg, int32_t socialType,
                                          const std::optional<std::string>& id) {
    LocalAccountServer* server = server_.get();
    if (!server) return;
    if (!id) {
        // The empty string keeps a refusal in the same two-argument form as a success.
        server->ReplyArgs(conn, msg, kFailed, std::string());
        return;
    }
    // Stored before the reply is sent, so the pass is already there when the client acts on the
    // answer, even if a script drops or delays it.
    Remember(conn.Address(), socialType, *id);
    server->ReplyArgs(conn, msg, kSuccess, *id);
}

void LocalChannelCheckService::OnGarden233(BaseConn& conn, const std::string& uid, const std::string& sid) {
    ReplyCheck(conn, Msg::CHANNEL_GARDEN233_VERIFY_ID, kGarden233, Check(kGarden233, uid, sid));
}

void LocalChannelCheckService::OnOppo(BaseConn& conn, const std::string& result) {
    ReplyCheck(conn, Msg::CHANNEL_OPPO_LOGIN_CHECK_SSOID, kOppo, CheckLoginResult(kOppo, result, "ssoid", "token"));
}

void LocalChannelCheckService::OnVivo(BaseConn& conn, const std::string& result) {
    ReplyCheck(conn, Msg::CHANNEL_VIVO_PRE_VERIFY_ID, kVivo, CheckLoginResult(kVivo, result, "openid", "authtoken"));
}

void LocalChannelCheckService::OnXiaoMi(BaseConn& conn, const std::string& uid, const std::string& sid) {
    // ReplyCheck does not fit here because the second argument is a message text instead of the
    // id. The order is the same: check, remember, then reply.
    LocalAccountServer* server = server_.get();
    if (!server) return;
    const auto id = Check(kXiaoMi, uid, sid);
    if (!id) {
        server->ReplyArgs(conn, Msg::CHANNEL_XIAOMI_LOGIN_CHECK, kXiaoMiRefused, std::string("账号验证未通过"));
        return;
    }
    Remember(conn.Address(), kXiaoMi, *id);
    server->ReplyArgs(conn, Msg::CHANNEL_XIAOMI_LOGIN_CHECK, kXiaoMiPassed, std::string("ok"));
}

void RegisterLocalChannelCheckServiceTypes() {
    engine::ComponentRegistry::Register<LocalChannelCheckService>("LocalChannelCheckService");
}

}  // namespace game
