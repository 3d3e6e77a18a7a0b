#pragma once
// Drives an AI tank with a behaviour tree. The tree is an entity hierarchy
// of nodes (BTNode.h) with condition and behaviour leaves (BTObject.h) on
// them, instantiated from a template under "11AI/" chosen by the tank's AI
// level, or preset on the tank. Once per physics step the controller moves
// the leaves' marks, ticks the tree from its root (or from the pinned
// continue node) and raises the leaves' end edges.
//
// It offers the leaves guarded movement (a box ahead of the tank stops it
// when any other life object is inside), a hull turn, fire and a cooldown
// test, and keeps a small blackboard: the target, the target last lost,
// the last damage source and the last hostile launch heard within 14 m.
//
// It acts only on the tank's holder (the server for an AI tank) and only
// while the match's tank gate is open.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/life/BaseLifeObject.h"
#include "vocab/BTAILevel.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "match/ai/NPCTankController.h"

namespace engine {
class Transform;
}

namespace game {

class BaseTurret;
class BTNode;
class BTObject;
class FlyerExplosionObject;

class BTTankController : public NPCTankController {
public:
    static constexpr float kHearRange = 14;
    static constexpr float kDetectorAhead = 2;
    static constexpr engine::Vector3 kDetectorSize{4.8f, 1.0f, 1.5f};

    void Start() override;
    void OnDestroy() override;
    void MFixedUpdate() override;

    // services for the leaves
    // false, without moving, when another life object is inside the box ahead.
    bool AIMoveTowards(engine::Vector2 dir);
    void AIRotateTowrads(engine::Vector2 dir);
    bool AIFinisheCD();
    void RequestFireAtTarget();
    // Fires at a point of the caller's choosing (a lead on the target).
    void RequestFireAt(const engine::Vector3& point);
    engine::Vector3 Position() const;
    const engine::Vector3& StartPosition() const { return startPosition; }
    void SetStartPosition(const engine::Vector3& p) { startPosition = p; }

    void OnGetDamage(engine::Entity* source);
    void OnHearFire(FlyerExplosionObject& shell);

    // The template a level's tree is instantiated from.
    static std::string TreePath(BTAILevel level);

    // The tree of the enemies of a stand-alone level, by the level's index
    // in its chapter (the last number of the scene's name): later levels
    // get the trees that lock faster, dodge and chase.
    static BTAILevel LevelForStage(int stage);
    static BTAILevel LevelForScene(std::string_view sceneName);

    // The tree level of a tank that has no property setter (the enemy
    // setter gives it the level's); none leaves such a tank without a tree.
    std::optional<BTAILevel> fallbackLevel = BTAILevel::Simple;
    // Where the tree's start position is to follow each tick, when set (a
    // scripted player's next goal).
    std::function<std::optional<engine::Vector3>()> lookFor;
    // template data: a tree template to use in place of the level's
    // (a tank without a property setter only).
    std::string treePath;

    engine::Handle<BTNode> rootNode;
    engine::Handle<engine::Transform> obstacleDetectorRegion;
    BTNode* continueNode = nullptr;
    engine::Handle<BaseTurret> turret;
    engine::Handle<BaseLifeObject> target;
    engine::Vector3 selfPosWhenFoundTarget;
    engine::Handle<BaseLifeObject> lastTarget;
    engine::Vector3 lastTargetPosition;
    bool receiveDamage = false;
    engine::Vector3 damageSourcePos;
    std::vector<BTObject*> btObjects;
    engine::Vector3 hearFirePos;
    bool hearFire = false;
    engine::Vector3 bonusCubePosition;
    float hearRange = kHearRange;
    int shotsRequested = 0;

private:
    bool LoadTree();

    engine::Vector3 startPosition;
    bool started_ = false;
    engine::Subscription damageSub_;
    engine::Subscription hearSub_;
};

}  // namespace game
