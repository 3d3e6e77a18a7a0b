#pragma once
// The bushes of a scene, for the question whether a position is inside one
// (a tank there is hidden). In a normal scene each direct child is a bush
// box; a position counts when it lies within the box shrunk by 0.4 on each
// horizontal side. A construct map's bushes are its bush bricks, a fixed
// 3 x 3 cell each, taken each time the map is built in the battle.
//
// One per world; Instance() reads the current world's.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BushReginController : public TEngineBehaviour {
public:
    static constexpr float INSIDE_RANGE = 0.4f;
    static constexpr float W = 1.5f;
    static constexpr float H = 1.0f;
    static constexpr float kConstructHeightRange = 1.2f;

    static BushReginController* Instance();
    // False when the scene has no bush controller.
    static bool CheckInBush(const engine::Vector3& p);
    static bool CheckInBush(const engine::World& world, const engine::Vector3& p);
    // The construct map's bush bricks (the editor hands them over once the
    // map is built).
    void SetConstructBushes(std::vector<engine::Handle<engine::Transform>> bushes);

    void Awake() override;
    void OnDestroy() override;

    bool constructBushScene = false;  // template data
    std::vector<engine::Handle<engine::Transform>> normalBushes;
    std::vector<engine::Handle<engine::Transform>> constructBushes;

private:
    engine::Subscription built_;
};

}  // namespace game
