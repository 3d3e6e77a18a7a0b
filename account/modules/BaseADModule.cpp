#include "account/modules/BaseADModule.h"

#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "framework/core/BaseAppController.h"

namespace game {

void BaseADModule::Awake() {
    BaseBehaviour::Awake();
    OnAwake();
    if (!EnableAdsCtrl()) {
        SetEnabled(false);
        return;
    }
    ADController::AddAdModule(*this);
    loginSub_ = BaseAppController::onLogin().Subscribe([this] {
        if (!PlayerData::In(entity().world()).GetBool("remove_ad")) InitAD();
    });
}

void BaseADModule::OnDestroy() {
    // Unsubscribed only: the facade keeps its list for the whole run.
    loginSub_ = {};
    BaseBehaviour::OnDestroy();
}

}  // namespace game
