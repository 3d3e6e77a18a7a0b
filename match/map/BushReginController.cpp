/*
 * Answers whether a point lies in a bush, from transforms held by one controller per world. Awake
 * puts the controller in its world's slot, then lists its children as boxes or waits for the
 * construct map's build event to list the bricks. The static CheckInBush finds the controller
 * through that slot and tests just the list its scene kind uses.
 */
#include "match/map/BushReginController.h"

#include <cmath>

#include "combat/construct/ConstructConstants.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
using ControllerOfWorld = engine::WorldLocal<engine::Handle<BushReginController>, struct BushControllerTag>;

// The tanks' body tint asks the combat core whether a tank stands in a bush.
}  // namespace

BushReginController* BushReginController::Instance() {
    auto* c = ControllerOfWorld::CurrentOrNull();
    return c ? c->get() : nullptr;
}

void BushReginController::Awake() {
    // The slot belongs to the entity's own world, which need not be the current one.
    ControllerOfWorld::In(entity().world()) = this;
    normalBushes.clear();
    constructBushes.clear();
    if (!constructBushScene) {
        for (engine::Entity* child : entity().children()) normalBushes.emplace_back(&child->transform());
        return;
    }
    // The callback captures this, so built_ holds the subscription and OnDestroy drops it.
    built_ = ConstructRoot::onBuildInGameScene(entity().world()).Subscribe([this](ConstructRoot& root) {
        std::vector<engine::Handle<engine::Transform>> bushes;
        if (const ConstructRoot::ObjectList* list = root.ObjectsOf(ConstructConstants::BUSH_ID))
            for (const auto& co : *list)
                if (co) bushes.emplace_back(&co->transform());
        // The list is replaced as a whole, so a rebuild keeps no old bricks, and a map without
        // bush bricks leaves it empty.
        SetConstructBushes(std::move(bushes));
    });
}

void BushReginController::OnDestroy() {
    built_.Reset();
    auto& c = ControllerOfWorld::In(entity().world());
    // Another controller of the same world may have taken the slot since; it must stay.
    if (c.get() == this) c = nullptr;
}

void BushReginController::SetConstructBushes(std::vector<engine::Handle<engine::Transform>> bushes) {
    constructBushes = std::move(bushes);
}

bool BushReginController::CheckInBush(const engine::Vector3& p) {
    const engine::World* world = engine::World::CurrentOrNull();
    return world && CheckInBush(*world, p);
}

bool BushReginController::CheckInBush(const engine::World& world, const engine::Vector3& p) {
    const engine::Handle<BushReginController>* c = ControllerOfWorld::Find(world);
    const BushReginController* self = c ? c->get() : nullptr;
    if (!self) return false;
    if (self->constructBushScene) {
        for (const auto& b : self->constructBushes) {
            if (!b) continue;
            const engine::Vector3 c = b->position();
            // W is half a cell, and the height is measured from H above the brick's position: a
            // brick at y 0 covers y from -0.2 to 2.2.
            if (std::fabs(p.x - c.x) < W && std::fabs(p.z - c.z) < W &&
                std::fabs(p.y - c.y - H) <= kConstructHeightRange)
                return true;
        }
        return false;
    }
    for (const auto& b : self->normalBushes) {
        if (!b) continue;
        const engine::Vector3 c = b->position();
        const engine::Vector3 s = b->localScale();
        // A box 4 wide reaches 1.6 from its centre, and one 0.8 wide or less holds no point. The
        // test runs along the world axes, so a bush's rotation plays no part.
        if (std::fabs(p.x - c.x) < s.x / 2 - INSIDE_RANGE && std::fabs(p.z - c.z) < s.z / 2 - INSIDE_RANGE &&
            std::fabs(p.y - c.y) < s.y / 2)
            return true;
    }
    return false;
}

void RegisterBushReginControllerTypes() {
    engine::ComponentRegistry::Register<BushReginController>("BushReginController")
        .Field("constructBushScene", &BushReginController::constructBushScene);
}

}  // namespace game
