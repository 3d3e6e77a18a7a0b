#pragma once
// The fire, Aegis and Gather tanks across a host and a remote client: the
// one-skill tanks' two-peer fixture with these three templates known to the
// client as well.
#include <string>

#include "OneSkillTankPeers.h"

namespace game::testing {

inline const TankType kFireAegisGatherTanks[] = {TankType::FireTank, TankType::AegisTank, TankType::GatherTank};

class FireAegisGatherPeers : public OneSkillTankPeers {
protected:
    void SetUp() override {
        OneSkillTankPeers::SetUp();
        if (HasFatalFailure()) return;
        {
            engine::WorldScope scope(*client.world);
            for (TankType t : kFireAegisGatherTanks)
                if (const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/" +
                                                                                      std::string(TankTypeName(t))))
                    client.client().RegisterPrefab(*tmpl);
        }
    }
};

}  // namespace game::testing
