/*
 * Toggles the entry when custom_team_mode_date changes, asking NetMatchTeamModule for the
 * permission instead of comparing dates here, and fills the deadline label only while the
 * permission holds.
 */
#include "lobby/playerinfo/CustomizeTeamModeEnableController.h"

#include <chrono>
#include <cmath>

#include "account/modules/EconomyText.h"
#include "account/modules/NetMatchTeamModule.h"
#include "data/store/PlayerData.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {

void CustomizeTeamModeEnableController::OnPropertyChanged(const JsonValue&) {
    engine::World& world = entity().world();
    const bool permitted = NetMatchTeamModule::HasCustomTeamPermission(world);
    if (engine::Entity* r = root.get()) r->SetActive(permitted);
    if (!permitted) return;
    const PlayerData& data = PlayerData::In(world);
    const PlayerDataClass* record = data.MainData();
    // The zone counts hours and may be fractional, so the offset is rounded to whole seconds: 5.5
    // gives 19800, which is added to the stored date. Without a record the offset is 0 and the
    // date shows unshifted.
    const double zone = record ? record->time_zone() : 0.0;
    const DateTime local =
        data.GetDate("custom_team_mode_date") + std::chrono::seconds(static_cast<int64_t>(std::lround(zone * 3600.0)));
    if (engine::Text* text = deadlineText.get())
        text->SetText(FillFormat(kDeadlineFormat, STool::ToMysqlTimeStr(local)));
}

void RegisterCustomizeTeamModeEnableControllerTypes() {
    engine::ComponentRegistry::Register<CustomizeTeamModeEnableController>("CustomizeTeamModeEnableController")
        .Field("root", &CustomizeTeamModeEnableController::root)
        .Field("deadlineText", &CustomizeTeamModeEnableController::deadlineText);
}

}  // namespace game
