#pragma once
// The turret platform of a collecting tank (ArmadaTurret, T50Turret): it has
// no gun of its own and turns only with the hull; its shot fires the
// knocked-off turrets it carries (CollectedTurrets), and it holds the three
// left side guns of the hull with their muzzle effects and sound.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "combat/fx/BaseFX.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "roster/armadatank/CollectedTurrets.h"

namespace game {

class FlyOffedTurret;

class CollectorTurret : public BaseTurret {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("gun1Origin", &CollectorTurret::gun1Origin)
            .Field("gun2Origin", &CollectorTurret::gun2Origin)
            .Field("gun3Origin", &CollectorTurret::gun3Origin)
            .Field("gun1FX", &CollectorTurret::gun1FX)
            .Field("gun2FX", &CollectorTurret::gun2FX)
            .Field("gun3FX", &CollectorTurret::gun3FX)
            .Field("openGunSound", &CollectorTurret::openGunSound);
    }

    explicit CollectorTurret(size_t maxTurrets) : collected(maxTurrets) {}

    // traits
    bool Separable() const override { return false; }
    float TurretHeight() const override { return 0.5f; }
    void RotateTurretTowards(const engine::Vector3&) override {}
    void RotateGunTowards(const engine::Vector3&) override {}

    // the collected turrets
    bool CanFireAndFinishedCD() override { return collected.CanFire(*this); }
    void FireAt(const engine::Vector3& targetPos) override { collected.FireAt(*this, targetPos); }
    void TurretFX(const engine::Vector3& targetPos) override { collected.TurretFX(*this, targetPos); }
    virtual bool AddTurret(FlyOffedTurret& flying) = 0;
    const std::vector<engine::Handle<BaseTurret>>& turrets() const { return collected.turrets(); }
    // Server, each frame: takes up what lies near the hull and announces it.
    void CollectNear(const engine::Vector3& hullPos, const std::function<void(uint32_t id)>& announce);
    // A client, on the server's announcement: the flying turret with that id,
    // when this peer still has it.
    void AddAnnounced(uint32_t flyOffId);

    // the side guns (every peer; the shells are made on the server only)
    void OpenGunSound();
    // Sounds at the side guns' cues, the three guns at their times.
    void ScheduleSideGuns();
    virtual void Gun1Fire() = 0;
    virtual void Gun2Fire() = 0;
    virtual void Gun3Fire() = 0;
    engine::Vector3 GetOriginPos(engine::Transform& muzzle);

    engine::Handle<engine::Transform> gun1Origin, gun2Origin, gun3Origin;
    engine::Handle<BaseFX> gun1FX, gun2FX, gun3FX;
    engine::Handle<engine::AudioSource> openGunSound;
    engine::Handle<engine::Transform> dBody;  // the rendered hull, found on first use
    CollectedTurrets collected;

protected:
    // The hull's axes, or the turret's without a hull.
    engine::Vector3 HullRight();
    engine::Vector3 HullUp();
};

}  // namespace game
