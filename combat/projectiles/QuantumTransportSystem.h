#pragma once
// A quantum portal pair, as the in-portal sees it. While open, every flying
// projectile whose box centre enters the in-portal's catching cylinder is
// moved by the offset to the out-portal, and a laser that reaches the
// in-portal's collider leaves from the same offset. Only the in-portal
// catches: what comes out of the out-portal is not caught again there.
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class LaserShell;

class QuantumTransportSystem : public TEngineBehaviour {
public:
    // Where a beam that reaches the portal at hitPoint comes out.
    engine::Vector3 LaserTransporter(const LaserShell& /*laser*/, const engine::Vector3& hitPoint) const {
        return hitPoint + relateVector;
    }

    // Takes the offset to the out-portal as it stands now and starts catching.
    void Open();
    void Close();
    // Within the catching cylinder: a point in the portal's local space no
    // higher than sysHeight, no lower than kCatchBelow under its base, and
    // within sqrt(sysRadius) of its axis (the squared distance is held
    // against sysRadius itself). A shell passing under a portal that stands
    // on a bridge or a ledge is not caught.
    bool Catches(const engine::Vector3& worldPoint) const;
    static constexpr float kCatchBelow = 0.5f;  // local units under the base: a shell skimming the ground
    // Plays one of the pooled in- or out-effects at a place, facing forward.
    void PlayInParticleFX(const engine::Vector3& position, const engine::Vector3& forward);
    void PlayOutParticleFX(const engine::Vector3& position, const engine::Vector3& forward);

    void Update() override;

    // template data
    engine::Handle<engine::SphereCollider> sphereCollider;  // tagged "ShellTransporter"
    engine::Handle<engine::Entity> inFX;
    engine::Handle<engine::Entity> outFX;
    engine::Handle<engine::Transform> outSystemTrans;
    engine::Handle<engine::ParticleSystem> inParticleFX;  // the first of its pool and its template
    engine::Handle<engine::ParticleSystem> outParticleFX;
    float sysHeight = 2;
    float sysRadius = 2;

    // state
    std::vector<engine::Handle<engine::ParticleSystem>> inParticleFXPool;  // only grows
    std::vector<engine::Handle<engine::ParticleSystem>> outParticleFXPool;
    bool open = false;
    engine::Vector3 relateVector;  // from the entrance to the exit, taken when it opened

private:
    static void PlayPooled(std::vector<engine::Handle<engine::ParticleSystem>>& pool,
                           const engine::Handle<engine::ParticleSystem>& source, const engine::Vector3& position,
                           const engine::Vector3& forward);
    void TransportFlyers();
};

}  // namespace game
