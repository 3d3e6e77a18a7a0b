#pragma once
// Tanks for the tests of the hull, the movement records and their replay:
// a networked tank that may drive without ground under it, the frame clock
// it is stamped by, and a recorder of the records a tank sends.
#include <string>
#include <utility>
#include <vector>

#include "FrameStep.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game::testing {

inline constexpr const char* kTankAsset = "test/NetTank";
inline constexpr const char* kTankClockAsset = "test/TankClock";

class TestNetTank : public NetTankBody {
public:
    bool CanMove() override { return !needsGround || NetTankBody::CanMove(); }
    TankType tankType() const override { return type; }
    bool needsGround = false;
    TankType type = TankType::E1;
};

inline engine::Entity* MakeTankClock() {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kTankClockAsset);
    e->AddComponent<NetFrame>();
    return e;
}

inline TestNetTank* MakeTank(engine::Vector3 pos = {}, const std::string& name = "Tank") {
    engine::Entity* e = engine::Entity::Create(name);
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kTankAsset);
    e->transform().SetPosition(pos);
    return e->AddComponent<TestNetTank>();
}

// What a tank sent, in order: the record and its channel.
struct SentRecords {
    explicit SentRecords(NetTankBody& tank)
        : sub(tank.onMovementSent.Subscribe(
              [this](const FrameMovementElement& r, int channel) { items.emplace_back(r, channel); })) {}
    // The types in order, one character each.
    std::string Types() const {
        std::string s;
        for (const auto& [r, channel] : items) s += static_cast<char>(r.movetype);
        return s;
    }
    std::vector<std::pair<FrameMovementElement, int>> items;
    engine::Subscription sub;
};

inline FrameMovementElement Snapshot(int32_t frame, engine::Vector3 pos,
                                     engine::Quaternion rot = engine::Quaternion::identity) {
    return {frame, FrameMovementElement::kSnapShoot, Xtension::GetMsgBytes(SnapShootMovement(pos, rot))};
}

inline FrameMovementElement Physic(int32_t frame, engine::Vector3 pos, engine::Vector3 velocity = {}) {
    return {frame, FrameMovementElement::kPhysic,
            Xtension::GetMsgBytes(PhysicMovement(pos, engine::Vector3::zero, velocity, engine::Vector3::zero))};
}

inline FrameMovementElement Stop(int32_t frame) { return {frame, FrameMovementElement::kStop, std::nullopt}; }

}  // namespace game::testing
