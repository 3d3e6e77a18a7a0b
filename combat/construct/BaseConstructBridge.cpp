/*
 * Slides a bridge in and out with one position tween and watches whether the local player's tank
 * stands on it. A finished outward slide deactivates the bridge through a subscription that a new
 * inward slide cancels. While the bridge updates, a timed test of the tank's position goes through
 * SetEntered, which calls the derived class's enter or exit operation on a change. The entrance
 * bridge passes these on as events of its world; the exit bridge does nothing with them.
 */
#include "combat/construct/BaseConstructBridge.h"

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/TPosition.h"

namespace game {

// the slide

TPosition& BaseConstructBridge::Tween() {
    if (!tPos) {
        auto* tween = entity().AddComponent<TPosition>();
        tween->duration = 2;
        tPos = tween;
    }
    tPos->useWorldPos = true;
    return *tPos;
}

void BaseConstructBridge::AnimateIn(const engine::Vector3& to) {
    entity().SetActive(true);
    // An outward slide may still be pending; with its subscription left in place, the end of this
    // inward slide would switch the bridge off.
    outSub_.Reset();
    TPosition& tween = Tween();
    tween.from = to + transform().right() * ANI_HIGHT;
    tween.to = to;
    tween.SetPercent(0);
    tween.Play(true);
}

void BaseConstructBridge::AnimateOut() {
    TPosition& tween = Tween();
    // The slide starts wherever the bridge stands now. With right (1, 0, 0), a slide in to x = 10
    // runs from 50 to 10, and the slide out goes on from 10 to -30.
    tween.from = transform().position();
    tween.to = tween.from - transform().right() * ANI_HIGHT;
    tween.SetPercent(0);
    outSub_ = tween.onTweenFinished.Subscribe([this](bool forward) { OnAnimateOut(forward); });
    tween.Play(true);
}

void BaseConstructBridge::OnAnimateOut(bool) {
    outSub_.Reset();
    entity().SetActive(false);
}

bool BaseConstructBridge::Sliding() const { return tPos && tPos->IsPlaying(); }

// presence

void BaseConstructBridge::SetEntered(bool value) {
    if (entered == value) return;
    entered = value;
    if (value) OnAllPlayerTankEnter();
    else OnAllPlayerTankExit();
}

bool BaseConstructBridge::CheckInBound(const engine::Vector3& position) const {
    const engine::Vector3 q = transform().InverseTransformPoint(position);
    return -kHalfWidth < q.z && q.z < kHalfWidth && kMinHeight < q.y && q.y < kMaxHeight && MinX() < q.x &&
           q.x < MaxX();
}

void BaseConstructBridge::Update() {
    t += engine::Time::deltaTime();
    if (t <= INTERVAL) return;
    t = 0;
    const BaseCampObject* tank = BaseCampObject::localCampObject(entity().world());
    // Without a local tank the state stays as it was, so no exit is reported.
    if (!tank) return;
    const bool inside = CheckInBound(tank->transform().position());
    if (!entered && inside) SetEntered(true);
    else if (entered && !inside) SetEntered(false);
}

// the entrance bridge

engine::Event<>& Construct_EntranceBridge::OnTankEnter(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct EntranceBridgeEnterTag>::In(world);
}

engine::Event<>& Construct_EntranceBridge::OnTankLeft(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct EntranceBridgeLeftTag>::In(world);
}

void Construct_EntranceBridge::OnAllPlayerTankExit() { OnTankLeft(entity().world()).Invoke(); }
void Construct_EntranceBridge::OnAllPlayerTankEnter() { OnTankEnter(entity().world()).Invoke(); }

// the exit bridge

void Construct_ExitBridge::AnimateIn(const engine::Vector3& to) {
    BaseConstructBridge::AnimateIn(to);
    // The base call has already activated the bridge. The hook is optional and is skipped when
    // none is set.
    if (const auto& reset = CombatHooks::Registry().resetCameraRegions) reset(entity());
}

void RegisterBaseConstructBridgeTypes() {
    engine::ComponentRegistry::Register<Construct_EntranceBridge>("Construct_EntranceBridge")
        .Field("tPos", &BaseConstructBridge::tPos)
        .Field("poses", &Construct_EntranceBridge::poses);
    engine::ComponentRegistry::Register<Construct_ExitBridge>("Construct_ExitBridge")
        .Field("tPos", &BaseConstructBridge::tPos);
}

}  // namespace game
