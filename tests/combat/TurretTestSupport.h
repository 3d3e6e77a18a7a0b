#pragma once
// Tanks with a turret for the turret and fire-path tests, made in code: a
// hull with its turret layer, a turret child with its gun pivot and muzzle,
// and a stand-in for the projectile spawner that records every request.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/NetTurretLayer.h"
#include "combat/bodies/NetFrame.h"
#include "combat/life/Damage.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game::testing {

inline constexpr const char* kTurretTankAsset = "test/TurretTank";
inline constexpr const char* kFrameClockAsset = "test/FrameClock";

// The plainest networked tank.
class TestTurretTank : public NetTankBody {};

// A turret that notes the frame at which each effect command ran and the
// extra data it was given.
class RecordingTurret : public BaseTurret {
public:
    void ExcuteTurretCommand() override {
        ranAtFrames.push_back(NetFrame::CurrentFrame());
        BaseTurret::ExcuteTurretCommand();
    }
    void ProcessTurretCmdExtraData(const std::vector<uint8_t>& extraData) override { extra = extraData; }
    std::vector<int32_t> ranAtFrames;
    std::optional<std::vector<uint8_t>> extra;
};

// A tank at pos facing +z; its turret's gun pivot 0.5 m above the turret,
// the muzzle 1 m along the barrel; a one-second cooldown.
template <typename Tank = TestTurretTank, typename Turret = RecordingTurret>
Tank* MakeTurretTank(engine::Vector3 pos = {}, int team = 0, const char* asset = kTurretTankAsset) {
    engine::Entity* e = engine::Entity::Create("Tank");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(asset);
    e->transform().SetPosition(pos);
    auto* body = e->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    engine::Entity* turretEntity = engine::Entity::Create("Turret", &e->transform());
    turretEntity->transform().SetLocalPosition({0, 1, 0});
    auto* turret = turretEntity->AddComponent<Turret>();
    engine::Entity* gun = engine::Entity::Create("Gun", &turretEntity->transform());
    gun->transform().SetLocalPosition({0, 0.5f, 0});
    engine::Entity* muzzle = engine::Entity::Create("Muzzle", &gun->transform());
    muzzle->transform().SetLocalPosition({0, 0, 1});
    turret->gunRoot = &gun->transform();
    turret->shellOriginRoot = &muzzle->transform();
    turret->fireCD.SetTotalCDTime(1);
    auto* tank = e->AddComponent<Tank>();
    tank->SetTeamID(team);
    return tank;
}

inline RecordingTurret* TurretOf(const NetTurretLayer* tank) {
    return tank ? dynamic_cast<RecordingTurret*>(tank->turret.get()) : nullptr;
}

inline engine::Entity* MakeTurretTestClock() {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kFrameClockAsset);
    e->AddComponent<NetFrame>();
    return e;
}

// Stands in for the battle scene's spawner of a world (the current one by
// default) while it lives.
struct SpawnRecorder {
    struct Request {
        ExplosionObjectType type;
        ShellCommand cmd;
        netcode::NetworkConnection* owner;
        engine::Entity* source;
        Damage damage;
    };
    explicit SpawnRecorder(engine::World& world = engine::World::Current()) : world_(world) {
        NetTurretLayer::exploObjectSpawner(world_) = [this](ExplosionObjectType type, const std::vector<uint8_t>& bytes,
                                                            netcode::NetworkConnection* owner, engine::Entity* source,
                                                            const Damage& damage) {
            requests.push_back({type, Xtension::Read<ShellCommand>(bytes), owner, source, damage});
        };
    }
    ~SpawnRecorder() { NetTurretLayer::exploObjectSpawner(world_) = nullptr; }
    SpawnRecorder(const SpawnRecorder&) = delete;
    SpawnRecorder& operator=(const SpawnRecorder&) = delete;
    std::vector<Request> requests;

private:
    engine::World& world_;
};

}  // namespace game::testing
