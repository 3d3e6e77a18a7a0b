#pragma once
// The visual suspension of a tank: the body model rides on four spring
// points that chase the hull's corners, so the model pitches when the tank
// drives off or stops, rocks under bumps and recoils when it fires, while
// the hull itself moves rigidly. It sits on the body-motion child of the
// tank (the one NetTankBody::BodyTransform returns); the corner points sit
// on a sibling that is render-smoothed towards the hull.
//
// Purely visual except for one thing: a tank firing while airborne (or
// riding on a movable body) is pushed back by its shot.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseTankBody;
class Damper;
class PositionInterpolation;

class DamperBody : public TEngineBehaviour {
public:
    static constexpr float kRecoilImpulse = 10;  // on an airborne tank, against the firing direction

    DamperBody();
    ~DamperBody() override;

    // kicks
    // Nose up (true) or down (false): front points +1 along their up, back points -1.
    void HeadUp(bool headUp);
    // The kick of a move starting: nose up when it goes the current way.
    void StartMove(bool startMove);
    void Bump();
    void Left();
    void Right();
    // The muzzle and punch effects call this with the firing direction (world space).
    void FireRecoil(const engine::Vector3& fireForward);

    // The tank among the parents, looked up once.
    BaseTankBody* TankBody();

    // spring settings for all four points, from the template
    float k = 60;
    float m = 0.5f;
    float c = 5;
    float ylimit = 0.25f;
    float s = 1;  // strength of bump and roll kicks
    // hull corners, from the template
    engine::Handle<engine::Transform> targetFl;
    engine::Handle<engine::Transform> targetFr;
    engine::Handle<engine::Transform> targetBl;
    engine::Handle<engine::Transform> targetBr;

    // spring points, made at start
    std::unique_ptr<Damper> dumperFl;
    std::unique_ptr<Damper> dumperFr;
    std::unique_ptr<Damper> dumperBl;
    std::unique_ptr<Damper> dumperBr;

    // movement state
    bool lastTimeMove = false;  // the tank moved in the previous physics step
    bool moved = false;         // it moved since the last physics step
    bool forwardMove = true;

    // working midpoints and axes of the last placement
    engine::Vector3 f, b, l, r, forward, right;

    engine::Handle<PositionInterpolation> posInterpolation;
    bool inited = false;

    // hooks
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void OnMove(engine::Vector2 dir, bool forwardMove);
    void OnInterpolationUpdated();
    void Kick(Damper* d, float v);

    engine::Handle<BaseTankBody> tankBody_;
    bool tankBodyLooked_ = false;
    engine::Subscription moveSubscription_;
    engine::Subscription interpolationSubscription_;
};

}  // namespace game
