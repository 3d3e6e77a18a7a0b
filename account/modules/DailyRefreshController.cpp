/*
 * Lets a login event open a timed check of the player's day. Awake subscribes, Update counts
 * unscaled time, and Check compares the record's refresh date with utcNow in the record's time
 * zone, then has the login module send the request.
 */
#include "account/modules/DailyRefreshController.h"

#include "wire/connection/TNetworkManager.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {
std::function<DateTime()>& DailyRefreshController::utcNow() {
    static std::function<DateTime()> now = [] { return STool::UtcNow(); };
    return now;
}

void DailyRefreshController::Awake() {
    loginSub_ = TNetworkManager::onLogin().Subscribe([this] { logined = true; });
}

void DailyRefreshController::OnDestroy() { loginSub_ = {}; }

void DailyRefreshController::Update() {
    if (!logined) return;
    timePass += engine::Time::unscaledDeltaTime();
    // timePass starts at 60, so a first frame of 0.02 seconds gives 60.02 and checks at once. The
    // surplus is dropped by the reset.
    if (timePass > interval) {
        timePass = 0;
        Check();
    }
}

void DailyRefreshController::Check() {
    // logined stays true after a logout, so the manager's present state is asked as well.
    if (!TNetworkManager::Logined()) return;
    engine::World& world = entity().world();
    const PlayerDataClass* record = PlayerData::In(world).MainData();
    if (!record) return;
    if (STool::IsNewDate(record->daily_refresh_date(), record->time_zone(), utcNow()()) == DateDifState::None) return;
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(world)) login->RequestDailyRefresh();
}

void RegisterDailyRefreshControllerTypes() {
    engine::ComponentRegistry::Register<DailyRefreshController>("DailyRefreshController");
}

}  // namespace game
