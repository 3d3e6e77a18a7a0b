#include "account/channel/UserAgreementView.h"

#include "engine/core/WorldLocal.h"
#include "framework/core/LocalDBCtrl.h"

namespace game {
namespace {
struct EventSentTag {};
struct AgreeEventTag {};
}  // namespace

bool UserAgreementView::UserAlreadyAgreePrivacy() {
    return LocalDBCtrl::HasKey(UserAgreement) && LocalDBCtrl::GetBool(UserAgreement);
}

engine::Event<>& UserAgreementView::onUserAgreeAgreement() {
    return engine::WorldLocal<engine::Event<>, AgreeEventTag>::Current();
}

void UserAgreementView::SetUserAgree(bool agree) {
    LocalDBCtrl::SetBool(UserAgreement, agree);
    bool& sent = engine::WorldLocal<bool, EventSentTag>::Current();
    if (!agree || sent) return;
    sent = true;
    onUserAgreeAgreement().Invoke();
}

}  // namespace game
