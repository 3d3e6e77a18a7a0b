#pragma once
// The battle settings panel: the fixed-joystick and hit-flash switches, kept
// on the device, and the match level limit of online battles, which is the
// account server's: the panel shows it, asks the server to change it, and
// recolours and explains when the server's change arrives.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TankSettingController : public TEngineBehaviour {
public:
    static constexpr std::string_view kMatchLevelLimitKey = "match_level_limit";
    static constexpr const char* kLimitCancelled = "已取消降级匹配";

    // The two device switches, cached after their first read.
    static LocalDBProperty& FixedJoyStickModeProperty();
    static LocalDBProperty& BeHitFXProperty();

    // How a limit request reaches the account server (message 1451); the
    // lobby registers it once per process. Unset, nothing goes.
    using LimitRequest = std::function<void(int limitLevel)>;
    static LimitRequest& requestSetMatchLevelLimit();

    engine::Handle<engine::Toggle> fixedJoyStickToggle;
    engine::Handle<engine::Toggle> beHitFXToggle;
    std::vector<engine::Handle<engine::Text>> matchLevelLimits;  // index: limit level, 0 none

    // The notice for a limit the server has set.
    static std::string LimitNotice(int limit);
    // The player's limit from the player document; 0 when none.
    static int CurrentMatchLevelLimit();

    void OnSetFixedJoyStickMode();
    void OnHitFXToggleChanged();
    void OnMatchLevelLimitButtonClick(int limitLevel);

    void Start() override;
    void OnDestroy() override;

private:
    void ShowLimit(bool notice);

    engine::Subscription limitListener_;
    engine::Subscription fixedChanged_, hitChanged_;
};

}  // namespace game
