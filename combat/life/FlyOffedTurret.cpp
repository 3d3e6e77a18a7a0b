/*
 * Moves an entity along a parabola computed from its start point, start velocity and elapsed time,
 * and keeps a list per world for lookup by id. Init enters the object in the list, fixes the
 * flight values and starts the removal timer; Update then moves it until the duration is up.
 * Removal by the timer, by Remove or by Update ends in OnDestroy, which takes the object off the
 * list.
 */
#include "combat/life/FlyOffedTurret.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"

namespace game {
namespace {

// One list per world: one world is one running battle.
using TurretsOfWorld = engine::WorldLocal<std::vector<engine::Handle<FlyOffedTurret>>, struct FlyOffedTurretsTag>;

}  // namespace

std::vector<engine::Handle<FlyOffedTurret>>& FlyOffedTurret::flyOffedTurretList() { return TurretsOfWorld::Current(); }

FlyOffedTurret* FlyOffedTurret::FindById(uint32_t id) {
    // 0 means the id was not set, so it must not match a turret that still carries that default.
    if (id == 0) return nullptr;
    for (const auto& h : TurretsOfWorld::Current())
        if (h && h->flyOffId == id) return h.get();
    return nullptr;
}

void FlyOffedTurret::Init(const engine::Vector3& targetPosition, float t) {
    auto& list = TurretsOfWorld::In(entity().world());
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
    // A second knock restarts the flight and the keep time.
    if (destroyRoutine_) StopCoroutine(destroyRoutine_);
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true))
        if (engine::Material* m = r->material()) m->SetColor(engine::Color(1, 1, 1, 1));
    startPos = transform().position();
    startTime = engine::Time::time();
    duration = t;
    if (t > 0.0f) {
        startVelo = TTool::GetParabolaStartVecPos(startPos, targetPosition, t);
        start = true;
    } else {
        // No time to fly: the launch velocity would divide by it.
        transform().SetPosition(targetPosition);
        start = false;
    }
    // The 12 seconds include the flight: after 2 seconds in the air the turret lies for about 10.
    destroyRoutine_ = StartCoroutine(DestroyAfterKeepTime());
}

engine::Routine FlyOffedTurret::DestroyAfterKeepTime() {
    co_await engine::WaitForSeconds{KEEP_TIME};
    engine::Object::Destroy(&entity());
}

void FlyOffedTurret::Remove() {
    // The timer destroys the whole entity, so it has to stop before the collector keeps the
    // turret.
    if (destroyRoutine_) StopCoroutine(destroyRoutine_);
    destroyRoutine_ = {};
    engine::Object::Destroy(this);
}

void FlyOffedTurret::Update() {
    if (!start) return;
    const float elapsed = engine::Time::time() - startTime;
    if (elapsed < duration) {
        transform().SetPosition(TTool::GetParabolaPosition(startPos, startVelo, engine::Physics::gravity().y, elapsed));
    } else {
        start = false;
    }
    // Reached with start still set only when duration is above 2.22 seconds: a flight of 3 seconds
    // is cut off in the air, one of 2 has already cleared start.
    if (start && elapsed > LIMIT_DURATION) engine::Object::Destroy(&entity());
}

void FlyOffedTurret::OnDestroy() {
    if (auto* list = TurretsOfWorld::Find(entity().world()))
        std::erase_if(*list, [this](const engine::Handle<FlyOffedTurret>& h) { return !h || h.get() == this; });
}

void RegisterFlyOffedTurretTypes() { engine::ComponentRegistry::Register<FlyOffedTurret>("FlyOffedTurret"); }

}  // namespace game
