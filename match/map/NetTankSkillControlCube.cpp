#include "match/map/NetTankSkillControlCube.h"

#include <memory>

#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/BaseCDBuffer.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<NetTankSkillControlCube>("NetTankSkillControlCube")
                             .Field("type", &NetTankSkillControlCube::type)
                             .Field("activate", &NetTankSkillControlCube::activate)
                             .Field("finishCD", &NetTankSkillControlCube::finishCD);
}  // namespace

void NetTankSkillControlCube::ControlCD(SimpleTimeCD& cd) const {
    if (finishCD) {
        cd.FinishCDImmediately();
    } else if (activate) {
        cd.RemoveAllBuffer();
    } else {
        cd.AddBuffer(std::make_shared<NegativeCDBuffer>());
    }
}

}  // namespace game
