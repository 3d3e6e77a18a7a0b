#pragma once
// The scene's pool of track-mark strips: strips are taken idle (inactive)
// in list order and made from the template when none is idle; the pool
// grows on demand and never shrinks. One pool per scene, found through
// instance() once it woke.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/render/AssetRef.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SkidMarkSingle;

class SkidMarkPool : public TEngineBehaviour {
public:
    static constexpr float kDefaultWidth = 0.35f;

    // The pool of the current world's scene, or none.
    static SkidMarkPool* instance();

    SkidMarkSingle* GetAEmptySkidMarkNew(float setWidth);
    // Lays a point on strip index when it is active and accepting; else takes
    // an idle strip, carries the old strip's newest section over and lays the
    // point there. Returns the index of the strip that holds the point.
    int AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity, int index);

    engine::AssetRef<engine::EntityTemplate> markTemplate;
    std::vector<engine::Handle<SkidMarkSingle>> pool;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
