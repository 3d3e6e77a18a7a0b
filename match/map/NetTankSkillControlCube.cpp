/*
 * Changes one cooldown of a team 0 tank when the base detector reports it entering. ChosenCD maps
 * `type` to a cooldown or null, and ControlCD then finishes it, clears its buffers or adds a
 * blocking one. finishCD takes precedence, so `activate` matters only when it is off.
 */
#include "match/map/NetTankSkillControlCube.h"

#include <memory>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/BaseCDBuffer.h"
#include "framework/tools/TimeCD.h"
#include "match/map/DetectorFields.h"

namespace game {
void NetTankSkillControlCube::OnTankEnter(NetTankBody& tank) {
    if (tank.teamID() != 0) return;
    if (SimpleTimeCD* cd = ChosenCD(tank)) ControlCD(*cd);
}

// The tank's class decides whether a skill cooldown exists: a failed cast gives null and the cube
// does nothing. The result points into the tank or its turret and must not outlive them.
SimpleTimeCD* NetTankSkillControlCube::ChosenCD(NetTankBody& tank) const {
    switch (type) {
        case SkillType::Fire: return tank.turret ? &tank.turret->fireCD : nullptr;
        case SkillType::Skill1:
            if (auto* skilled = dynamic_cast<SingleSkillTankBody*>(&tank)) return &skilled->firstSkillCD;
            return nullptr;
        case SkillType::Skill2:
            if (auto* skilled = dynamic_cast<SkillTankBody*>(&tank)) return &skilled->secondSkillCD;
            return nullptr;
    }
    return nullptr;
}

void NetTankSkillControlCube::ControlCD(SimpleTimeCD& cd) const {
    if (finishCD) {
        cd.FinishCDImmediately();
        // A fire cooldown also needs a loaded shot before the tank can fire
        // again; finishing the wait alone would leave an empty magazine.
        if (auto* magazine = dynamic_cast<TimeCD*>(&cd); magazine && magazine->shotNumber < 1) {
            // Only an empty magazine is topped up: 0 shots become 1, while 2 stay 2.
            magazine->shotNumber = 1;
            magazine->onShotsNumberChanged(magazine->shotNumber);
        }
    } else if (activate) {
        // Clears every buffer on the cooldown, not just those added by a cube.
        cd.RemoveAllBuffer();
    } else {
        cd.AddBuffer(std::make_shared<NegativeCDBuffer>());
    }
}

void RegisterNetTankSkillControlCubeTypes() {
    DetectorFields(engine::ComponentRegistry::Register<NetTankSkillControlCube>("NetTankSkillControlCube"))
        .Field("skillType", &NetTankSkillControlCube::type)  // "type" names the component
        .Field("activate", &NetTankSkillControlCube::activate)
        .Field("finishCD", &NetTankSkillControlCube::finishCD);
}

}  // namespace game
