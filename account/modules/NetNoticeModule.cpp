#include "account/modules/NetNoticeModule.h"

#include "account/channel/UserAgreementView.h"
#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/PushView.h"

namespace game {
namespace {

engine::Handle<NetNoticeModule>& InstanceHandle() {
    return engine::WorldLocal<engine::Handle<NetNoticeModule>>::Current();
}
}  // namespace

NetNoticeModule* NetNoticeModule::Singleton() { return InstanceHandle().get(); }
std::string& NetNoticeModule::NoticeContent() {
    return engine::WorldLocal<std::string, struct NoticeContentTag>::Current();
}
bool& NetNoticeModule::NoticeChanged() { return engine::WorldLocal<bool, struct NoticeChangedTag>::Current(); }
engine::Event<const std::string&>& NetNoticeModule::onNoticeChanged() {
    return engine::WorldLocal<engine::Event<const std::string&>, struct NoticeChangedEventTag>::Current();
}
engine::Event<int32_t>& NetNoticeModule::onGetAgreementVersion() {
    return engine::WorldLocal<engine::Event<int32_t>, struct AgreementVersionTag>::Current();
}

void NetNoticeModule::Init() {
    ClientMsgHandler::Init();
    if (const auto& log = DLogModule()) log->L("公告模块启动");
    InstanceHandle() = this;
    RegisterHandler<std::string>(Msg::NOTICE, [](const std::string& text) { OnNotice(text); });
    RegisterHandler<std::string>(Msg::PUSH, [](const std::string& text) { OnPush(text); });
    RegisterHandler<int32_t>(Msg::AGREEMENT_VERSION_CODE, [](int32_t v) { OnAgreementVersion(v); });
}

void NetNoticeModule::InitAfterLogin() {
    RequestNotice();
    RequestAgreementVersionCode();
}

void NetNoticeModule::RequestNotice() {
    NoticeContent() =
        LocalDBCtrl::HasKey(NoticeContentKey) ? LocalDBCtrl::GetString(NoticeContentKey) : std::string(EmptyNotice);
    Send(Msg::NOTICE, STool::GetMD5(NoticeContent()));
}

void NetNoticeModule::RequestAgreementVersionCode() {
    Send(Msg::AGREEMENT_VERSION_CODE, UserAgreementView::UserAgreementVersion());
}

void NetNoticeModule::OnNotice(const std::string& text) {
    if (text.size() > MAX_NOTICE_BYTES) {
        DLoger::LError("公告过长（" + std::to_string(text.size()) + "字节），忽略");
        return;
    }
    if (const auto& log = DLogAccessors::DLogDetail()) log->L("公告刷新:" + text);
    NoticeContent() = text;
    LocalDBCtrl::SetString(NoticeContentKey, text);
    LocalDBCtrl::Save();  // kept even when the app is killed before its next save
    NoticeChanged() = true;
    onNoticeChanged().Invoke(text);
}

void NetNoticeModule::OnPush(const std::string& text) {
    if (const auto& log = DLogAccessors::DLogModule()) log->L("收到推送内容：" + text);
    PushView::PushContent(text);
}

void NetNoticeModule::OnAgreementVersion(int32_t version) {
    if (const auto& log = DLogAccessors::DLog()) log->L("收到用户协议版本号消息");
    onGetAgreementVersion().Invoke(version);
}

void RegisterNetNoticeModuleTypes() { engine::ComponentRegistry::Register<NetNoticeModule>("NetNoticeModule"); }

}  // namespace game
