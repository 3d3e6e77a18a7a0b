#pragma once
// The track marks of a tank. SkidMarkSetter, on the rendered hull next to its
// DamperBody, makes a mark origin under each track line (and at any extra
// points) as children of the tank body, so they do not sway with the visual
// suspension, and then removes itself. Each SkidMarkOrigin lays, every
// physics step, a point of its strip where it touches the map's ground,
// with the terrain's roughness there as the mark's strength; nothing while
// the tank hides in a bush.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SkidMarkPool;
class SkidMarkSingle;

class SkidMarkOrigin : public TEngineBehaviour {
public:
    static constexpr float kRayLength = 10;
    static constexpr float kMaxGroundDistance = 0.1f;

    void SetUpTheWidth(float width) { setTheWidth = width; }
    // Lets the strip in hand fade by itself (or go straight back when it laid nothing).
    void GiveUpMark();
    SkidMarkSingle* skidMark() const { return skidMark_.get(); }

    float setTheWidth = 0.35f;
    engine::RaycastHit raycastHit;

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    engine::Handle<SkidMarkPool> skidMarkPool;
    engine::Handle<SkidMarkSingle> skidMark_;
    engine::Subscription backToPool_;
    engine::Subscription bush_;
    bool inBush_ = false;
};

class SkidMarkSetter : public TEngineBehaviour {
public:
    std::vector<engine::Handle<engine::Transform>> extraSkidMarkOrigions;
    bool dontAutoGenerateSkidMark = false;
    float width = 0.35f;

    void Start() override;

private:
    void MakeOrigin(const std::string& name, const engine::Vector3& point);
};

}  // namespace game
