/*
 * Keeps the user's consent in local storage, asks for it with a dialog and reports the acceptance
 * to the rest of the game. The agree button, a call to SetUserAgree and a changed agreement
 * version end in UserAgree, which stores the answer before it raises the event; without a dialog
 * in the world SetUserAgree stores and raises by itself. The dialog in use is a handle per world,
 * set in Awake and cleared in OnDestroy. The page buttons and the version label need no dialog.
 */
#include "account/channel/UserAgreementView.h"

#include "account/channel/MarketChannel.h"
#include "account/modules/NetNoticeModule.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/BaseView.h"

namespace game {
namespace {
struct EventSentTag {};
struct AgreeEventTag {};

engine::Handle<UserAgreementView>& InstanceIn(engine::World& world) {
    return engine::WorldLocal<engine::Handle<UserAgreementView>>::In(world);
}
}  // namespace

UserAgreementView* UserAgreementView::instance(engine::World& world) { return InstanceIn(world).get(); }

bool UserAgreementView::UserAlreadyAgreePrivacy() {
    return LocalDBCtrl::HasKey(UserAgreement) && LocalDBCtrl::GetBool(UserAgreement);
}

int32_t UserAgreementView::UserAgreementVersion() {
    // Zero doubles as "no version reported yet", which the version handler relies on to tell the
    // first report from a change.
    return LocalDBCtrl::HasKey(strUserAgreementVersion) ? LocalDBCtrl::GetInt(strUserAgreementVersion) : 0;
}

engine::Event<>& UserAgreementView::onUserAgreeAgreement(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, AgreeEventTag>::In(world);
}

void UserAgreementView::SetUserAgree(engine::World& world, bool agree) {
    if (UserAgreementView* dialog = instance(world)) {
        dialog->UserAgree(agree);
        return;
    }
    LocalDBCtrl::SetBool(UserAgreement, agree);
    bool& sent = engine::WorldLocal<bool, EventSentTag>::In(world);
    if (!agree || sent) return;
    sent = true;
    onUserAgreeAgreement(world).Invoke();
}

std::string& UserAgreementView::webHost(engine::World& world) {
    return engine::WorldLocal<std::string, struct WebHostTag>::In(world);
}

std::string UserAgreementView::PageAddress(engine::World& world, std::string_view page) {
    // No separator is added: each page constant starts with its own slash, so the host must not
    // end in one.
    return webHost(world) + std::string(page);
}

void UserAgreementView::UserAgree(bool value) {
    LocalDBCtrl::SetBool(UserAgreement, value);
    // Kept at once: consent is what lets a login leave the device.
    LocalDBCtrl::Save();
    if (!value || eventSend) return;
    // Set before the event so that a listener calling back in can't raise it again. Withdrawing
    // consent doesn't clear it, so accepting a changed agreement later in the same run stores the
    // answer without a second event.
    eventSend = true;
    onUserAgreeAgreement(entity().world()).Invoke();
}

void UserAgreementView::NetNoticeModule_onGetAgreementVersion(int32_t versionCode) {
    const int32_t stored = UserAgreementVersion();
    // With 3 stored, a reported 3 ends here, while a 4 or a 2 withdraws consent and asks again.
    // With 0 stored, a reported 3 is only saved.
    if (stored == versionCode) return;
    LocalDBCtrl::SetInt(strUserAgreementVersion, versionCode);
    // The first version the server reports is taken as the one consented to
    // (or still to consent to); only a later change asks again, a lower
    // number too.
    if (stored == 0) {
        LocalDBCtrl::Save();
        return;
    }
    // This also saves, which covers the version number set above. Consent is withdrawn before the
    // dialog shows, so an app closed with the question open asks again at the next start.
    UserAgree(false);
    if (BaseView* dialog = view.get()) dialog->PresentView(true);
}

void UserAgreementView::OnAgreeButtonClick() {
    if (BaseView* dialog = view.get()) dialog->PresentView(false);
    UserAgree(true);
}

void UserAgreementView::OnDontAgreeAndQuitButtonClick() {
    if (const auto& log = DLog()) log->L("The user refused the agreement; quitting");
    engine::Application::Quit();
}

void UserAgreementView::OnShowAgreementURLClick() {
    engine::Application::OpenURL(PageAddress(entity().world(), agreementURL));
}

void UserAgreementView::OnShowPrivacyURLClick() {
    engine::Application::OpenURL(PageAddress(entity().world(), privacyURL));
}

void UserAgreementView::Awake() {
    InstanceIn(entity().world()) = this;
    versionSub_ = NetNoticeModule::onGetAgreementVersion(entity().world()).Subscribe([this](int32_t version) {
        NetNoticeModule_onGetAgreementVersion(version);
    });
    agreeClick_.Bind(agreeButton.get(), [this] { OnAgreeButtonClick(); });
    dontAgreeClick_.Bind(dontAgreeButton.get(), [this] { OnDontAgreeAndQuitButtonClick(); });
    agreementClick_.Bind(agreementButton.get(), [this] { OnShowAgreementURLClick(); });
    privacyClick_.Bind(privacyButton.get(), [this] { OnShowPrivacyURLClick(); });
}

void UserAgreementView::Start() {
    // Consent from an earlier run raises no event here, so code that depends on it must also read
    // the stored flag.
    if (UserAlreadyAgreePrivacy()) return;
    if (BaseView* dialog = view.get()) dialog->PresentView(true);
}

void UserAgreementView::OnDestroy() {
    versionSub_ = {};
    engine::Handle<UserAgreementView>& current = InstanceIn(entity().world());
    // A dialog that woke later may have taken the slot; clearing it then would hide the live one
    // from SetUserAgree.
    if (current.get() == this) current = {};
}

void UserAgreementButton::OnClick() {
    engine::Application::OpenURL(UserAgreementView::PageAddress(entity().world(), UserAgreementView::agreementURL));
}

void ShowPrivacyButton::OnClick() {
    engine::Application::OpenURL(UserAgreementView::PageAddress(entity().world(), UserAgreementView::privacyURL));
}

std::string VersionAndChannelLabel::LabelText(engine::World& world) {
    const MarketChannelType channel = MarketChannel::CurrentChannel(world);
    // For version 1.2.0 and a channel named Official with the value 1, this would give "Ver 1.2.0
    // Official .1".
    return "Ver " + engine::Application::version() + "  " + std::string(EnumName(channel)) + " ." +
           std::to_string(static_cast<int>(channel));
}

void VersionAndChannelLabel::Start() {
    if (engine::Text* text = versionText.get()) text->SetText(LabelText(entity().world()));
}

void RegisterUserAgreementViewTypes() {
    engine::ComponentRegistry::Register<UserAgreementView>("UserAgreementView")
        .Field("view", &UserAgreementView::view)
        .Field("agreeButton", &UserAgreementView::agreeButton)
        .Field("dontAgreeButton", &UserAgreementView::dontAgreeButton)
        .Field("agreementButton", &UserAgreementView::agreementButton)
        .Field("privacyButton", &UserAgreementView::privacyButton);
    engine::ComponentRegistry::Register<UserAgreementButton>("UserAgreementButton");
    engine::ComponentRegistry::Register<ShowPrivacyButton>("ShowPrivacyButton");
    engine::ComponentRegistry::Register<VersionAndChannelLabel>("VersionAndChannelLabel")
        .Field("versionText", &VersionAndChannelLabel::versionText);
}

}  // namespace game
