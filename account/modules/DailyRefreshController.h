#pragma once
// Starts the account server's daily reset: once the first login of the run
// has happened, it checks every 60 seconds of unscaled time whether the
// player's local day differs from the day of the last daily refresh in the
// player record and, if so, sends the daily refresh. It lives beside the
// network manager for the whole run.
#include <functional>

#include "engine/core/Event.h"
#include "framework/tools/STool.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class DailyRefreshController : public TEngineBehaviour {
public:
    static constexpr float interval = 60.0f;

    // A login has happened in this run; never cleared.
    bool logined = false;
    // Unscaled seconds since the last check; full at start, so the first
    // check runs on the first frame after the first login.
    float timePass = interval;

    // The present UTC time the day test uses; tests set it.
    static std::function<DateTime()>& utcNow();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Check();

    engine::Subscription loginSub_;
};

}  // namespace game
