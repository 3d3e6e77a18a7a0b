/*
 * Keeps the latest exception texts sent by clients in a bounded queue in memory. A message goes
 * from the handler registered in Init to OnReport, which asks the login service for the link's
 * player and stores a shortened text at the back. InitComponent has to run before the first
 * report, because OnReport drops a report when login_ is empty.
 */
#include "account/local/LocalExceptionService.h"

#include "account/local/LocalLoginService.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// Cut at a character boundary, so the kept text stays valid UTF-8.
std::string Cut(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte left out. If it continues a character, end moves back to that
    // character's first byte: with limit 4096 and a three-byte character starting at 4095, 4095
    // bytes are kept.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}
}  // namespace

void LocalExceptionService::InitComponent() {
    BaseMsgHandler::InitComponent();
    login_ = entity().GetComponent<LocalLoginService>();
}

void LocalExceptionService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler<std::string>(Msg::EXCEP_SEND, [this](BaseConn& c, const std::string& t) { OnReport(c, t); });
}

void LocalExceptionService::OnReport(BaseConn& conn, const std::string& text) {
    LocalLoginService* login = login_.get();
    const auto player = login ? login->LinkedPlayer(conn.Address()) : std::nullopt;
    if (!player) return;
    if (const auto& log = DLogModule())
        log->L("玩家" + std::to_string(*player) + "报告了异常，长度" + std::to_string(text.size()));
    reports_.push_back({*player, Cut(text, MAX_REPORT_BYTES)});
    while (reports_.size() > KEPT_REPORTS) reports_.pop_front();
}

void RegisterLocalExceptionServiceTypes() {
    engine::ComponentRegistry::Register<LocalExceptionService>("LocalExceptionService");
}

}  // namespace game
