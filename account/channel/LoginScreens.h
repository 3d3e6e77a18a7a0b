#pragma once
// The start scene's own login buttons and the account screens: the visitor
// button with its data-loss warning, the button that continues with the
// stored account, the account login and registration view, the binding
// view, the register-or-log-out button and the binding state. Every login
// button passes the agreement gate first: without consent it shows the
// consent alert and sends nothing.
#include <string>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class BaseViewControlCenter;

class VisitorLoginButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    static constexpr const char* kVisitorWarning =
        "注意：游客登入无法领取签到奖励和兑换码礼物，删除后数据会丢失，建议使用其他登入方式。\n是否依然选择游客登入？";

    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
};

class AlreadyHasAccountButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
};

class AccountLoginView : public BaseView {
public:
    static constexpr std::string_view kAccountIdKey = "account_id";

    // Fills the fields from the stored account on the first presentation only.
    void PresentView(bool present) override;
    using BaseView::PresentView;
    void OnLoginButtonClick();
    void OnRegisterButtonClick();

    engine::Handle<engine::InputField> accountName;
    engine::Handle<engine::InputField> accountPassWord;
    bool accountViewInited = false;
    std::string accName;
    std::string accPassWord;
};

class BindAccountView : public BaseView {
public:
    void OnRegisterButtonClick();

    void Awake() override;

    engine::Handle<engine::Text> title;
    engine::Handle<engine::InputField> accountName;
    engine::Handle<engine::InputField> accountPassWord;
    engine::Handle<engine::Button> registerButton;  // runs OnRegisterButtonClick

private:
    ClickBinding registerClick_;
};

// "注册账号" for a visitor (a click opens the registration view), "注销" for
// an account (a click asks, then logs out to the start scene). The first
// account the player gets is reported once.
class LogOutOrRegisterButton : public BasePlayerInfoListener, public engine::IPointerClickHandler {
public:
    std::string PropertyName() const override { return "account_id"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();

    engine::Handle<engine::Text> buttonText;
    engine::Handle<BaseViewControlCenter> viewControlCenter;
    engine::Handle<BaseView> targetView;  // the registration view
    bool logOutMode = true;
};

// The social account bound to the player, from the typed record.
class BindSocialUI : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return "social_type"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void OnEnable() override;

    engine::Handle<engine::Text> socialTypeText;
    engine::Handle<engine::Entity> bindButtonsRoot;
};

}  // namespace game
