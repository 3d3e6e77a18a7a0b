#pragma once
// The start points of one team in a scene: an entity whose name contains
// "A" gives team A's points, any other team B's, as its child transforms in
// child order. Of the current world.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TeamStartPosition : public TEngineBehaviour {
public:
    static std::vector<engine::Handle<engine::Transform>>& teamAPoses();
    static std::vector<engine::Handle<engine::Transform>>& teamBPoses();

    void Awake() override;
};

}  // namespace game
