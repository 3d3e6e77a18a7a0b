#pragma once
// Tracks that look as if they roll: a track renderer scrolls its texture
// along the track by the distance the tank moves, and turns the wheels of its
// groups by the same distance. The distance is the tank's speed times the
// frame time, or, with AutoCalculateDis, the track's own measured travel
// (for hull motion the speed does not describe, such as a change of form).
// Nothing rolls while the tank is not moving.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class NetTankBody;

// A row of wheels of one radius, turned about their own right axes.
struct TankWheelsGroup {
    static constexpr float kDegreesPerRadian = 57.29578f;

    std::vector<engine::Handle<engine::Transform>> wheelsTrans;
    float radius = 0.1575f;
    int count = 0;  // set when the track first runs

    void UpdateRotate(float dis);
};

class TankTrack : public TEngineBehaviour {
public:
    float trackTextureLength = 0.903f;  // the track length one texture repeat covers
    std::vector<TankWheelsGroup> wheelGroups;

    bool AutoCalculateDis() const { return autoCalculateDis; }
    void SetAutoCalculateDis(bool on) { autoCalculateDis = on; }
    // Scrolls the texture by d (negative: backwards) and turns every wheel group.
    void UpdateTankTrackByMoveDis(float d);

    bool moveFoward = true;  // the last move step went forward
    bool autoCalculateDis = false;

    // hooks
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Material* TrackMaterial();

    engine::Handle<engine::Material> trackMaterial;
    engine::Handle<NetTankBody> tankBody;
    engine::Vector3 lastPos;
    engine::Subscription moveSub_;
    engine::Subscription deadSub_;
};

// Switches off every mesh renderer on its entity and below when it wakes.
class DisableChildrenMeshes : public TEngineBehaviour {
public:
    void Awake() override;
};

}  // namespace game
