#pragma once
// The fire, Aegis and Gather tanks across a host and a remote client: the
// one-skill tanks' two-peer fixture with these three templates known to the
// client as well. Also the small helpers their stand-alone tests share.
#include <string>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "combat/projectiles/FlyerExplosionObject.h"

namespace game::testing {

inline void ExpectNearVec(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A shipped plain shell from source, flying from the next frame on.
inline FlyerExplosionObject* LaunchShell(RosterBattle& battle, NetTankBody* source, engine::Vector3 from,
                                         engine::Vector3 velocity) {
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/1TankShellType/SS");
    if (!tmpl) return nullptr;
    engine::Entity* e = engine::Instantiate(*tmpl);
    auto* p = e ? e->GetComponent<FlyerExplosionObject>() : nullptr;
    if (!p || !battle.server().Spawn(*e)) return nullptr;
    battle.Frames(1);
    p->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(ShellCommand(NetFrame::CurrentFrame() + 1, from, velocity)),
                                    &source->entity());
    return p;
}

inline const TankType kFireAegisGatherTanks[] = {TankType::FireTank, TankType::AegisTank, TankType::GatherTank};

class FireAegisGatherPeers : public OneSkillTankPeers {
protected:
    void SetUp() override {
        OneSkillTankPeers::SetUp();
        if (HasFatalFailure()) return;
        {
            engine::WorldScope scope(*client.world);
            for (TankType t : kFireAegisGatherTanks)
                if (const auto* tmpl =
                        engine::Resources::Load<engine::EntityTemplate>("0Tanks/" + std::string(TankTypeName(t))))
                    client.client().RegisterPrefab(*tmpl);
        }
    }
};

}  // namespace game::testing
