/*
 * Keeps the game notice in step between the device store, the world and the server, and hands
 * pushed texts and the agreement version on to whoever shows them. After login the module sends a
 * digest of the notice in hand; a notice that comes back replaces the world's copy and the stored
 * one, sets the changed flag and then raises the event, so listeners find everything already
 * updated. The notice, the flag and the events belong to the world and not to the component, and
 * Singleton finds the module only once Init has run.
 */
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

engine::Handle<NetNoticeModule>& NetNoticeModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetNoticeModule>>::In(world);
}
}  // namespace

NetNoticeModule* NetNoticeModule::Singleton(engine::World& world) { return NetNoticeModuleHandle(world).get(); }
std::string& NetNoticeModule::NoticeContent(engine::World& world) {
    // The tag makes this a different instantiation from every other per-world std::string.
    return engine::WorldLocal<std::string, struct NoticeContentTag>::In(world);
}
bool& NetNoticeModule::NoticeChanged(engine::World& world) {
    return engine::WorldLocal<bool, struct NoticeChangedTag>::In(world);
}
engine::Event<const std::string&>& NetNoticeModule::onNoticeChanged(engine::World& world) {
    return engine::WorldLocal<engine::Event<const std::string&>, struct NoticeChangedEventTag>::In(world);
}
engine::Event<int32_t>& NetNoticeModule::onGetAgreementVersion(engine::World& world) {
    return engine::WorldLocal<engine::Event<int32_t>, struct AgreementVersionTag>::In(world);
}

void NetNoticeModule::Init() {
    ClientMsgHandler::Init();
    if (const auto& log = DLogModule()) log->L("公告模块启动");
    NetNoticeModuleHandle(entity().world()) = this;
    RegisterHandler<std::string>(Msg::NOTICE, [this](const std::string& text) { OnNotice(text); });
    // OnPush touches no module state, so this handler captures nothing.
    RegisterHandler<std::string>(Msg::PUSH, [](const std::string& text) { OnPush(text); });
    RegisterHandler<int32_t>(Msg::AGREEMENT_VERSION_CODE, [this](int32_t v) { OnAgreementVersion(v); });
}

void NetNoticeModule::InitAfterLogin() {
    RequestNotice();
    RequestAgreementVersionCode();
}

void NetNoticeModule::RequestNotice() {
    std::string& notice = NoticeContent(entity().world());
    // A device without a stored notice hashes the placeholder text, so the request carries a
    // digest in either case.
    notice =
        LocalDBCtrl::HasKey(NoticeContentKey) ? LocalDBCtrl::GetString(NoticeContentKey) : std::string(EmptyNotice);
    Send(Msg::NOTICE, STool::GetMD5(notice));
}

void NetNoticeModule::RequestAgreementVersionCode() {
    Send(Msg::AGREEMENT_VERSION_CODE, UserAgreementView::UserAgreementVersion());
}

void NetNoticeModule::OnNotice(const std::string& text) {
    // The limit counts bytes, not characters: 65536 bytes still pass, 65537 are refused, and a
    // refusal leaves the old notice, the store and the flag as they were.
    if (text.size() > MAX_NOTICE_BYTES) {
        DLoger::LError("公告过长（" + std::to_string(text.size()) + "字节），忽略");
        return;
    }
    if (const auto& log = DLogAccessors::DLogDetail()) log->L("公告刷新:" + text);
    engine::World& world = entity().world();
    NoticeContent(world) = text;
    LocalDBCtrl::SetString(NoticeContentKey, text);
    LocalDBCtrl::Save();  // kept even when the app is killed before its next save
    // Set before the event, so that a listener which shows the notice at once can clear the flag
    // and have it stay cleared.
    NoticeChanged(world) = true;
    onNoticeChanged(world).Invoke(text);
}

void NetNoticeModule::OnPush(const std::string& text) {
    if (const auto& log = DLogAccessors::DLogModule()) log->L("收到推送内容：" + text);
    PushView::PushContent(text);
}

void NetNoticeModule::OnAgreementVersion(int32_t version) {
    if (const auto& log = DLogAccessors::DLog()) log->L("收到用户协议版本号消息");
    // The version is neither compared nor stored here; that is left to the listeners.
    onGetAgreementVersion(entity().world()).Invoke(version);
}

void RegisterNetNoticeModuleTypes() { engine::ComponentRegistry::Register<NetNoticeModule>("NetNoticeModule"); }

}  // namespace game
