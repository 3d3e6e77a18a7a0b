#pragma once
// The notice module: keeps the game notice cached on the device and
// refreshed by checksum after every login, shows texts that the server
// pushes at any time (the push toast), and asks the server for the current
// version of the user agreement so that the agreement view can ask for
// consent again when the version has moved on.
#include <cstdint>
#include <string>
#include <string_view>

#include "account/channel/UserAgreementView.h"
#include "wire/dispatch/ClientMsgHandler.h"
#include "wire/dispatch/IInitAfterLogin.h"
#include "engine/core/Event.h"

namespace game {

class NetNoticeModule : public ClientMsgHandler, public IInitAfterLogin {
public:
    // local keys
    static constexpr std::string_view NoticeContentKey = "NoticeContent";
    static constexpr std::string_view UserAgreementVersionKey = UserAgreementView::strUserAgreementVersion;
    // the notice of a device that never received one
    static constexpr std::string_view EmptyNotice = "当前公告为空";
    // Longer notices are refused rather than stored.
    static constexpr size_t MAX_NOTICE_BYTES = 64 * 1024;

    static NetNoticeModule* Singleton(engine::World& world);
    static std::string& NoticeContent(engine::World& world);  // the notice in hand
    static bool& NoticeChanged(engine::World& world);         // the home scene clears it once shown
    static engine::Event<const std::string&>& onNoticeChanged(engine::World& world);
    static engine::Event<int32_t>& onGetAgreementVersion(engine::World& world);

    void Init() override;
    void InitAfterLogin() override;

    void RequestNotice();
    void RequestAgreementVersionCode();

    // the handlers
    void OnNotice(const std::string& text);
    static void OnPush(const std::string& text);
    void OnAgreementVersion(int32_t version);
};

}  // namespace game
