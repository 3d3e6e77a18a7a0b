/*
 * Ties the battle settings panel to two stores: the switches write device properties at once,
 * while the match level limit is read from the player document and changed by request alone. Start
 * shows the stored values silently and then listens, so a click on a limit travels out through the
 * request hook and the panel changes when the document's key does. The switch properties are
 * shared per world, and the hook is shared by the process.
 */
#include "presentation/settings/TankSettingController.h"

#include <limits>

#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

struct Statics {
    LocalDBProperty fixedJoyStickMode{"FixedJoyStickMode", false};
    LocalDBProperty beHitFX{"BeHitFXProperty", false};
};
Statics& S() { return engine::WorldLocal<Statics, TankSettingController>::Current(); }

const engine::Color kChosen{0, 0, 0, 1};
const engine::Color kOther{0.5f, 0.5f, 0.5f, 1};
}  // namespace

LocalDBProperty& TankSettingController::FixedJoyStickModeProperty() { return S().fixedJoyStickMode; }
LocalDBProperty& TankSettingController::BeHitFXProperty() { return S().beHitFX; }
// A hook of the process, like every registration of a higher layer; the
// registered request finds the module of the world it runs in.
TankSettingController::LimitRequest& TankSettingController::requestSetMatchLevelLimit() {
    static LimitRequest request;
    return request;
}

int TankSettingController::CurrentMatchLevelLimit() {
    const auto v = PlayerData::GetValueByKey(kMatchLevelLimitKey);
    // The document is outside input: anything but a number counts as no limit.
    if (!v.is_number_integer()) return 0;
    // Read at 64 bits so that the range is tested before narrowing: 3000000000 or -1 gives 0,
    // where a direct cast of the first would give some other level.
    const auto n = v.get<int64_t>();
    return n > 0 && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
}

std::string TankSettingController::LimitNotice(int limit) {
    // Zero is the "no limit" level, so it gets the cancellation text instead of a number.
    if (limit <= 0) return kLimitCancelled;
    return "当前您的联机对战房间匹配被限定到" + std::to_string(limit) + "级，如果坦克超过该等级会被进行降级匹配";
}

void TankSettingController::Start() {
    if (fixedJoyStickToggle) {
        // Set without notifying, because showing the stored value is not a change by the player
        // and need not be written back.
        fixedJoyStickToggle->SetIsOnWithoutNotify(FixedJoyStickModeProperty().V());
        fixedChanged_ = fixedJoyStickToggle->onValueChanged.Subscribe([this](bool) { OnSetFixedJoyStickMode(); });
    }
    if (beHitFXToggle) {
        beHitFXToggle->SetIsOnWithoutNotify(BeHitFXProperty().V());
        hitChanged_ = beHitFXToggle->onValueChanged.Subscribe([this](bool) { OnHitFXToggleChanged(); });
    }
    limitListener_ =
        PlayerData::AddListener(kMatchLevelLimitKey, [this](const PlayerData::JsonValue&) { ShowLimit(true); });
    // The first drawing gives no notice; the listener above passes true, so a change of the
    // document's key is explained as well as shown.
    ShowLimit(false);
}

void TankSettingController::OnDestroy() {
    limitListener_.Reset();
    fixedChanged_.Reset();
    hitChanged_.Reset();
}

void TankSettingController::OnSetFixedJoyStickMode() {
    // The value comes from the toggle itself, so this gives the same result from the event or from
    // a direct call.
    if (fixedJoyStickToggle) FixedJoyStickModeProperty().SetV(fixedJoyStickToggle->isOn());
}

void TankSettingController::OnHitFXToggleChanged() {
    if (beHitFXToggle) BeHitFXProperty().SetV(beHitFXToggle->isOn());
}

void TankSettingController::ShowLimit(bool notice) {
    const int limit = CurrentMatchLevelLimit();
    // The index is the level: a limit of 3 darkens element 3 and greys the rest. A limit past the
    // end of the list greys them all, and an empty slot is skipped without shifting the others.
    for (size_t i = 0; i < matchLevelLimits.size(); ++i)
        if (matchLevelLimits[i]) matchLevelLimits[i]->SetColor(static_cast<int>(i) == limit ? kChosen : kOther);
    if (notice) AlertView::ShowAlertView(LimitNotice(limit), nullptr, engine::TextAnchor::MiddleCenter);
}

void TankSettingController::OnMatchLevelLimitButtonClick(int limitLevel) {
    if (limitLevel == CurrentMatchLevelLimit()) return;
    // Nothing is recoloured here, so the panel keeps showing the old limit until the document
    // changes. With no hook registered the click only logs a warning.
    if (auto& request = requestSetMatchLevelLimit()) request(limitLevel);
    else if (const auto& log = DLogWarning()) log->L("No account client to ask for the match level limit");
}

void RegisterTankSettingControllerTypes() {
    engine::ComponentRegistry::Register<TankSettingController>("TankSettingController")
        .Field("fixedJoyStickToggle", &TankSettingController::fixedJoyStickToggle)
        .Field("beHitFXToggle", &TankSettingController::beHitFXToggle)
        .Field("matchLevelLimits", &TankSettingController::matchLevelLimits);
}

}  // namespace game
