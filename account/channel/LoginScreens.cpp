/*
 * Handles the clicks and state changes of the start scene's account widgets. The two login buttons
 * and the log-out path end in the world's NetPlayerLoginModule, which is looked up at the moment
 * of use and may be absent, in which case no request is sent. Questions to the player are
 * asynchronous: the click handler returns at once and the answer callback does the work, holding
 * the world and not the widget. The two listener widgets redraw from property changes, and the
 * log-out button also keeps its mode from the last change for the next click to read.
 */
#include "account/channel/LoginScreens.h"

#include "account/channel/BaseLoginButton.h"
#include "account/channel/UserAgreementView.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "account/modules/SocialType.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/BaseViewControlCenter.h"

namespace game {
namespace {

// True when the user has consented; otherwise shows the consent alert.
bool PassesAgreementGate() {
    // A refusal ends the click: the alert is given no callback, so after consenting the player has
    // to press the button again.
    if (UserAgreementView::UserAlreadyAgreePrivacy()) return true;
    AlertView::ShowAlertView(BaseLoginButton::kNeedAgreementAlert, {});
    return false;
}

// An unset field reads as empty text, the same as a field left blank, so the callers still send
// their request and do no checking of their own.
std::string FieldText(const engine::Handle<engine::InputField>& field) {
    const engine::InputField* f = field.get();
    return f ? f->text() : std::string();
}

}  // namespace

void VisitorLoginButton::OnClick() {
    if (const auto& log = DLogDetail()) log->L("游客登入按钮点击，准备请求登入");
    if (!PassesAgreementGate()) return;
    // The alert lives in this world, so the world outlives the answer.
    engine::World* world = &entity().world();
    // The module is looked up inside the callback, not before the question, so the login goes to
    // whichever module the world has when the player answers.
    AlertView::ShowQueryView(kVisitorWarning, [world](bool confirmed) {
        if (!confirmed) return;
        if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(*world)) login->RequestLogin();
    });
}

// Sends the same RequestLogin as the visitor button, but without a question first.
void AlreadyHasAccountButton::OnClick() {
    if (const auto& log = DLogDetail()) log->L("已有登入按钮，准备请求登入");
    if (!PassesAgreementGate()) return;
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(entity().world())) login->RequestLogin();
}

// Both keys must exist before either field is filled, so an account id stored without a password
// leaves the form untouched. Hiding the view returns before the flag is set and does not use up
// the one fill.
void AccountLoginView::PresentView(bool present) {
    BaseView::PresentView(present);
    if (!present || accountViewInited) return;
    if (LocalDBCtrl::HasKey(kAccountIdKey) && LocalDBCtrl::HasKey(LocalDBCtrl::strAccountPW)) {
        accName = LocalDBCtrl::GetString(kAccountIdKey);
        accPassWord = LocalDBCtrl::GetString(LocalDBCtrl::strAccountPW);
        if (engine::InputField* f = accountName.get()) f->SetText(accName);
        if (engine::InputField* f = accountPassWord.get()) f->SetText(accPassWord);
    }
    // Set even when nothing was stored: later presentations then keep what the player typed.
    accountViewInited = true;
}

void AccountLoginView::OnLoginButtonClick() {
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(entity().world()))
        login->AccountLogin(FieldText(accountName), FieldText(accountPassWord));
}

void AccountLoginView::OnRegisterButtonClick() {
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(entity().world()))
        login->AccountRegister(FieldText(accountName), FieldText(accountPassWord));
}

// Sends the same registration request as AccountLoginView. The click reaches it through the
// binding made in Awake, so registerButton has to be set by then.
void BindAccountView::OnRegisterButtonClick() {
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(entity().world()))
        login->AccountRegister(FieldText(accountName), FieldText(accountPassWord));
}

void BindAccountView::Awake() {
    BaseView::Awake();
    registerClick_.Bind(registerButton.get(), [this] { OnRegisterButtonClick(); });
}

// Brings the account to text first: a string is taken as it is, null becomes empty, and another
// value uses its JSON form, so 42 gives "42". logOutMode starts true, so an account that is
// present at the first change raises no alert. If the first change is empty the mode turns false,
// and a following "42" shows the success alert and turns it true again; a further change to "43"
// is silent.
void LogOutOrRegisterButton::OnPropertyChanged(const JsonValue& n) {
    const std::string account = n.is_string() ? n.get<std::string>() : (n.is_null() ? std::string() : n.dump());
    engine::Text* label = buttonText.get();
    if (account.empty()) {
        if (label) label->SetText("注册账号");
        logOutMode = false;
        return;
    }
    if (!logOutMode) AlertView::ShowAlertViewByLocalizeKey("Alt_Succeeded");
    if (label) label->SetText("注销");
    logOutMode = true;
}

void LogOutOrRegisterButton::OnClick() {
    if (!logOutMode) {
        if (BaseViewControlCenter* center = viewControlCenter.get()) center->ShowTargetView(targetView.get(), true);
        return;
    }
    // The callback keeps the world because it does not need the button, which may be gone when the
    // answer comes. Log-out is requested before the scene change, while the current scene's login
    // module can still be found.
    engine::World* world = &entity().world();
    AlertView::ShowQueryViewByLocalizeKey("Alt_SignOut", [world](bool confirmed) {
        if (!confirmed) return;
        if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(*world)) login->LogOut();
        BaseSceneController::GoToScene("0Start");
    });
}

void BindSocialUI::OnEnable() {
    // Before its first start the binding is not made yet; Start refreshes.
    if (listenedState) Refresh();
}

// The argument is ignored: the change serves as a signal, and the value is read from the typed
// record. A missing record counts as type 0.
void BindSocialUI::OnPropertyChanged(const JsonValue&) {
    const PlayerDataClass* record = Store().MainData();
    const int social = record ? record->social_type() : 0;
    engine::Text* label = socialTypeText.get();
    engine::Entity* buttons = bindButtonsRoot.get();
    if (social == static_cast<int>(SocialType::None)) {
        if (label) {
            label->SetText("未绑定");
            label->SetColor(engine::Color(0.5f, 0.0f, 0.0f, 1.0f));
        }
        return;
    }
    if (buttons) buttons->SetActive(false);
    if (!label) return;
    if (social == static_cast<int>(SocialType::Oppo)) {
        label->SetText("已绑定");
        return;
    }
    // Types without their own branch above show their enum name as the label.
    label->SetText(std::string(EnumName(static_cast<SocialType>(social))));
    label->SetColor(engine::Color::white);
}

// The field names are the keys by which template data reaches the members, so renaming one here
// also requires changing the templates.
void RegisterLoginScreensTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<VisitorLoginButton>("VisitorLoginButton");
    ComponentRegistry::Register<AlreadyHasAccountButton>("AlreadyHasAccountButton");
    BaseView::RegisterType<AccountLoginView>("AccountLoginView")
        .Field("accountName", &AccountLoginView::accountName)
        .Field("accountPassWord", &AccountLoginView::accountPassWord);
    BaseView::RegisterType<BindAccountView>("BindAccountView")
        .Field("title", &BindAccountView::title)
        .Field("accountName", &BindAccountView::accountName)
        .Field("accountPassWord", &BindAccountView::accountPassWord)
        .Field("registerButton", &BindAccountView::registerButton);
    ComponentRegistry::Register<LogOutOrRegisterButton>("LogOutOrRegisterButton")
        .Field("buttonText", &LogOutOrRegisterButton::buttonText)
        .Field("viewControlCenter", &LogOutOrRegisterButton::viewControlCenter)
        .Field("targetView", &LogOutOrRegisterButton::targetView);
    ComponentRegistry::Register<BindSocialUI>("BindSocialUI")
        .Field("socialTypeText", &BindSocialUI::socialTypeText)
        .Field("bindButtonsRoot", &BindSocialUI::bindButtonsRoot);
}

}  // namespace game
