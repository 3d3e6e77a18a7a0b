/*
 * Heals a tank that enters and shades the pack for the local player's team. CheckTankCanTrigger
 * decides whether an entry triggers the pack, and OnTankEnter then whether it heals. The shade is
 * set on enabling and again at each local team event.
 */
#include "match/map/NetBloodBag.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/map/DetectorFields.h"
#include "match/map/PickupSupport.h"

namespace game {
bool NetBloodBag::CheckTankCanTrigger(NetTankBody& tank) {
    // Refuses one case alone: a full tank at its own team's pack. At a pack with team 0 a full
    // tank passes here and is turned away in OnTankEnter.
    return !(tank.LifePercent() >= 1 && teamID > 0 && teamID == tank.teamID());
}

void NetBloodBag::OnTankEnter(NetTankBody& tank) {
    if (teamID != 0 && teamID != tank.teamID()) return;
    if (tank.LifePercent() >= 1) return;
    tank.AddHealth(kAddHealth);
    // Reached after a heal only, so wasted entries are not counted.
    CountPickup(tank, &BattleStatics::get_hp_cube_count);
}

void NetBloodBag::OnEnable() {
    NetTankEnterDetector::OnEnable();
    localTeamSub_ =
        BaseCampObject::onSetLocalTeamID(entity().world()).Subscribe([this](int32_t team) { OnLocalTeamID(team); });
    // Darkens at once by the team known now, without waiting for an event.
    if (TankBaseSceneController::GetSceneType() == TankSceneType::GameOnLine && teamID != 0 &&
        teamID != BaseCampObject::localTeamID())
        Tint(false);
}

void NetBloodBag::OnDisable() {
    localTeamSub_.Reset();
    NetTankEnterDetector::OnDisable();
}

void NetBloodBag::OnLocalTeamID(int32_t team) { Tint(teamID == 0 || teamID == team); }

void NetBloodBag::Tint(bool usable) {
    if (!mesh) return;
    if (engine::Material* material = mesh->material()) material->SetColor(usable ? engine::Color::white : dark);
}

void RegisterNetBloodBagTypes() {
    DetectorFields(engine::ComponentRegistry::Register<NetBloodBag>("NetBloodBag"))
        .Field("teamID", &NetBloodBag::teamID)
        .Field("mesh", &NetBloodBag::mesh);
}

}  // namespace game
