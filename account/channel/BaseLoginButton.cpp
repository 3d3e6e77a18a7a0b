/*
 * Lets a click reach the button's own login only once the player has accepted the privacy
 * agreement.
 */
#include "account/channel/BaseLoginButton.h"

#include "account/channel/UserAgreementView.h"
#include "framework/ui/AlertView.h"

namespace game {

void BaseLoginButton::OnPointerClick() {
    if (!UserAgreementView::UserAlreadyAgreePrivacy()) {
        AlertView::ShowAlertView(kNeedAgreementAlert, {});
        return;
    }
    OnRequestLogin();
}

}  // namespace game
