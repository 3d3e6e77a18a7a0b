#pragma once
// The base of every login button of the start and binding screens: a click
// passes the agreement gate first (without consent it shows the consent
// alert and does nothing else), then runs the button's own login. `bind` is
// set on the binding screen's buttons, which bind the account to the
// logged-in player instead of logging in.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLoginButton : public TEngineBehaviour {
public:
    static constexpr const char* kNeedAgreementAlert = "登录前请先阅读和同意用户协议和隐私政策";

    bool bind = false;

    virtual void OnPointerClick();
    virtual void OnRequestLogin() = 0;
};

}  // namespace game
