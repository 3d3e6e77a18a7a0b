#pragma once
// An editor aid for authoring tank templates: prints how high another
// transform stands above this one, less the metre the stacking rule counts
// from. Nothing in the game calls it.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class CalculateTurretHeight : public TEngineBehaviour {
public:
    // Logs "高度:" and the height; nothing without `another`.
    void GetHeight();

    engine::Handle<engine::Transform> another;
};

}  // namespace game
