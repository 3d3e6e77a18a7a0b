/*
 * Finds or loads the tank's tree, then ticks it and serves its leaves. Start must bind the tree
 * before MFixedUpdate can do anything; it also subscribes to damage and shell launches, whose
 * handlers only write to the blackboard for conditions to read on a later test. In each tick the
 * leaves call back into the controller to move, turn or fire, and these calls go on to the tank
 * body.
 */
#include "match/ai/BTTankController.h"

#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/ResourcePath.h"
#include "match/ai/BTNode.h"
#include "match/ai/BTObject.h"

namespace game {
BTAILevel BTTankController::LevelForStage(int stage) {
    switch (stage) {
        case 0: return BTAILevel::Simple;
        case 1: return BTAILevel::DodgeFire;
        case 2: return BTAILevel::Chasing;
        // Stage 3 and above get Crazy; a negative stage falls back to Simple.
        default: return stage < 0 ? BTAILevel::Simple : BTAILevel::Crazy;
    }
}

// Reads the digits after the last underscore: a name ending in "_1_2" gives stage 2 and so
// Chasing. A name without an underscore, or with nothing or a non-digit after it, gives Simple.
BTAILevel BTTankController::LevelForScene(std::string_view sceneName) {
    const size_t cut = sceneName.find_last_of('_');
    if (cut == std::string_view::npos || cut + 1 >= sceneName.size()) return BTAILevel::Simple;
    int stage = 0;
    for (const char ch : sceneName.substr(cut + 1)) {
        // The size test comes before the multiplication, so stage never exceeds 10009 and cannot
        // overflow.
        if (ch < '0' || ch > '9' || stage > 1000) return BTAILevel::Simple;
        stage = stage * 10 + (ch - '0');
    }
    return LevelForStage(stage);
}

std::string BTTankController::TreePath(BTAILevel level) { return ResourcePath::GetBTAIPath(level); }

engine::Vector3 BTTankController::Position() const { return transform().position(); }

// A rootNode already set wins. Otherwise an online scene takes its fixed level; elsewhere a tree
// preset under the tank comes before the setter's level or, without a setter, before treePath and
// then fallbackLevel. Returns false when none of these yields a root node.
bool BTTankController::LoadTree() {
    if (!rootNode) {
        std::optional<BTAILevel> level;
        if (TankBaseSceneController::GetGameSceneType() == GameSceneType::OnLine) {
            level = BTAILevel::DodgePVPAI;
        } else if (auto* setter = GetComponent<TankPropertySetter>()) {
            if (BTNode* preset = entity().GetComponentInChildren<BTNode>(true)) rootNode = preset;
            else level = setter->btaiLevel;
        } else if (BTNode* preset = entity().GetComponentInChildren<BTNode>(true)) {
            rootNode = preset;
        } else if (treePath.empty()) {
            level = fallbackLevel;
        }
        std::string path = level ? TreePath(*level) : treePath;
        if (!rootNode && !path.empty()) {
            if (engine::Entity* tree = ResLoader::LoadAndInstantiate(path, &transform()))
                rootNode = tree->GetComponent<BTNode>();
        }
    }
    if (!rootNode) return false;
    rootNode->transform().SetParent(&transform(), false);
    rootNode->transform().SetLocalPosition(engine::Vector3{});
    rootNode->Init(this, nullptr);
    // The flat list holds the leaves of every branch, so the marks also move for those the tick
    // does not reach; that is how a behaviour left behind gets its end call.
    btObjects = rootNode->entity().GetComponentsInChildren<BTObject>(true);
    return true;
}

void BTTankController::Start() {
    started_ = true;
    NetTankBody* tank = TankBody();
    if (tank) turret = tank->GetComponentInChildren<BaseTurret>(true);
    startPosition = Position();
    selfPosWhenFoundTarget = startPosition;
    if (!LoadTree()) {
        // Without a tree the controller switches itself off before it subscribes to anything.
        SetEnabled(false);
        return;
    }
    // The paths of the tree's walkers run on the ground of the level.
    if (!engine::NavMesh::available()) engine::NavMesh::Build();
    if (tank)
        damageSub_ = tank->onGetDamageFromEntity.Subscribe([this](engine::Entity* source) { OnGetDamage(source); });
    hearSub_ = FlyerExplosionObject::onFlyerObjectInit(entity().world()).Subscribe([this](FlyerExplosionObject& shell) {
        OnHearFire(shell);
    });
    engine::Entity* detector =
        entity().world().CreateEntity("ObstacleDetectorRegion", tank ? &tank->transform() : &transform());
    detector->transform().SetLocalPositionAndRotation(engine::Vector3{0, 0, kDetectorAhead},
                                                      engine::Quaternion::identity);
    // The scale makes the box a unit cube in the detector's local space, which the 0.5 limits in
    // AIMoveTowards rely on. On an unscaled tank it reaches from 1.25 to 2.75 metres ahead and 2.4
    // to each side.
    detector->transform().SetLocalScale(kDetectorSize);
    obstacleDetectorRegion = &detector->transform();
}

void BTTankController::OnDestroy() {
    // The handlers capture this, so the subscriptions must not outlive the controller.
    damageSub_ = {};
    hearSub_ = {};
    if (rootNode) engine::Object::Destroy(&rootNode->entity());
}

void BTTankController::MFixedUpdate() {
    if (!started_ || !rootNode || !Activated()) return;
    NetTankBody* tank = TankBody();
    if (!tank || !tank->IsHoldedObject()) return;
    // Runs before the tree, so the leaves see the new start position in the same tick.
    if (lookFor)
        if (const std::optional<engine::Vector3> goal = lookFor()) startPosition = *goal;
    for (BTObject* o : btObjects) o->BeforeUpdateAction();
    // While a node is pinned, the branches outside it are neither tested nor run. A pin set during
    // this tick takes effect in the next.
    if (continueNode) continueNode->UpdateAction();
    else rootNode->UpdateAction();
    // Has to wait for the whole tree, since only then is it known which behaviours were not run.
    for (BTObject* o : btObjects) o->AfterUpdateAction();
}

bool BTTankController::AIMoveTowards(engine::Vector2 dir) {
    NetTankBody* tank = TankBody();
    if (!tank) return false;
    if (obstacleDetectorRegion) {
        for (const engine::Handle<BaseLifeObject>& lo : BaseLifeObject::LifeObjectsPool()) {
            // The tank must not block itself.
            if (!lo || lo.get() == tank) continue;
            const engine::Vector3 p = obstacleDetectorRegion->InverseTransformPoint(lo->transform().position());
            // Only the object's origin is tested, not its extent. Straight ahead, an origin at 2
            // metres gives z = 0 and blocks; one at 3 metres gives (3 - 2) / 1.5 = 0.67 and does
            // not.
            if (std::abs(p.x) < 0.5f && std::abs(p.y) < 0.5f && std::abs(p.z) < 0.5f) return false;
        }
    }
    tank->ApplyMoveTowards(dir);
    return true;
}

void BTTankController::AIRotateTowrads(engine::Vector2 dir) {
    NetTankBody* tank = TankBody();
    if (tank && tank->CanMove()) tank->RotateTowards(dir, false);
}

bool BTTankController::AIFinisheCD() {
    NetTankBody* tank = TankBody();
    return tank && tank->AIFinishCD();
}

void BTTankController::RequestFireAtTarget() {
    NetTankBody* tank = TankBody();
    if (!tank || !target) return;
    tank->AIRequestFireAt(target->Center());
    // Counts requests made, whether or not the tank goes on to fire.
    ++shotsRequested;
}

void BTTankController::RequestFireAt(const engine::Vector3& point) {
    NetTankBody* tank = TankBody();
    if (!tank) return;
    tank->AIRequestFireAt(point);
    ++shotsRequested;
}

void BTTankController::OnGetDamage(engine::Entity* source) {
    if (!source) return;
    receiveDamage = true;
    damageSourcePos = source->transform().position();
}

void BTTankController::OnHearFire(FlyerExplosionObject& shell) {
    engine::Entity* source = shell.MyDamageSource();
    if (!source) return;
    auto* shooter = source->GetComponent<BaseLifeObject>();
    NetTankBody* tank = TankBody();
    if (!shooter || !tank || !shooter->IsHostile(tank)) return;
    const engine::Vector3 launch = shell.transform().position();
    // Compares squares to spare the root: at a range of 14 the limit is 196, so a launch 10 metres
    // away (100) is heard. A later launch overwrites the place of an earlier one.
    if ((launch - Position()).sqrMagnitude() < hearRange * hearRange) {
        hearFire = true;
        hearFirePos = launch;
    }
}

void RegisterBTTankControllerTypes() {
    engine::ComponentRegistry::Register<BTTankController>("BTTankController")
        .Field("rootNode", &BTTankController::rootNode)
        .Field("treePath", &BTTankController::treePath);
}

}  // namespace game
