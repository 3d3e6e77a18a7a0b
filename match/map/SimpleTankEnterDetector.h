#pragma once
// A local region without physics: each frame it tests whether the local
// player's tank is inside a box and reports the edges (enter, leave) to
// itself and to a receiver on the same entity. The box is the region box's
// local unit box (half-height 0.52, not 0.5), or with useSimpleBound an
// axis-aligned box of simpleBound around the detector.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ISimpelTankEnterReceive {
public:
    virtual ~ISimpelTankEnterReceive() = default;
    virtual void OnTankEnter(bool enter) = 0;
};

class SimpleTankEnterDetector : public TEngineBehaviour {
public:
    static constexpr float kBoxHalf = 0.5f;
    static constexpr float kBoxHalfHeight = 0.52f;

    // false: stop polling after the first edge
    virtual bool ActivateMultiTimes() { return true; }
    virtual void OnTankEnter(bool enter);

    // Whether p lies in the region.
    bool Contains(const engine::Vector3& p) const;
    // The transform of the local player's camp object, or none.
    engine::Transform* PlayerTank() const;

    void Awake() override;
    void Update() override;

    // settings (template data)
    engine::Handle<engine::Transform> regionBox;
    bool useSimpleBound = false;
    engine::Vector3 simpleBound{1, 1, 1};

    // state
    engine::Vector3 halfSize;
    bool activated = false;
    bool tankEntered = false;
    ISimpelTankEnterReceive* receiver = nullptr;

    // The fields a template may set, for the registration of a concrete class.
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        b.Field("regionBox", &SimpleTankEnterDetector::regionBox)
            .Field("useSimpleBound", &SimpleTankEnterDetector::useSimpleBound)
            .Field("simpleBound", &SimpleTankEnterDetector::simpleBound);
        return b;
    }
};

}  // namespace game
