/*
 * Turns the tank's position into enter and leave edges by polling. Awake settles the box and the
 * receiver; after that each Update takes the transform from PlayerTank, tests it with Contains and
 * compares the answer with tankEntered. OnTankEnter runs only when the two differ, and a subclass
 * that overrides it must call the base version to keep the receiver informed.
 */
#include "match/map/SimpleTankEnterDetector.h"

#include <cmath>

#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void SimpleTankEnterDetector::Awake() {
    // Halved once here, so a later change to simpleBound does not move the box: a bound of (4, 2,
    // 6) reaches 2, 1 and 3 from the centre.
    if (useSimpleBound) halfSize = simpleBound * 0.5f;
    else if (!regionBox) regionBox = &transform();
    for (engine::Component* c : entity().GetComponents<engine::Component>())
        if (auto* r = dynamic_cast<ISimpelTankEnterReceive*>(c)) {
            receiver = r;
            break;
        }
}

engine::Transform* SimpleTankEnterDetector::PlayerTank() const {
    BaseCampObject* local = BaseCampObject::localCampObject(entity().world());
    return local ? &local->transform() : nullptr;
}

bool SimpleTankEnterDetector::Contains(const engine::Vector3& p) const {
    if (useSimpleBound) {
        const engine::Vector3 d = p - transform().position();
        return std::fabs(d.x) <= halfSize.x && std::fabs(d.z) <= halfSize.z && std::fabs(d.y) <= halfSize.y;
    }
    const engine::Transform& box = regionBox ? *regionBox : transform();
    const engine::Vector3 q = box.InverseTransformPoint(p);
    // Strict, unlike the simple bound, which includes its faces: a local x of exactly 0.5 is
    // outside.
    return std::fabs(q.x) < kBoxHalf && std::fabs(q.z) < kBoxHalf && std::fabs(q.y) < kBoxHalfHeight;
}

void SimpleTankEnterDetector::Update() {
    // For a one-shot detector the first edge also ends the polling, so its leave is not reported
    // and tankEntered stays true.
    if (activated && !ActivateMultiTimes()) return;
    engine::Transform* tank = PlayerTank();
    // Without a tank the last state stands; a tank lost inside gives its leave only once a later
    // one is found outside.
    if (!tank) return;
    const bool inside = Contains(tank->position());
    if (inside && !tankEntered) {
        activated = tankEntered = true;
        OnTankEnter(true);
    } else if (!inside && tankEntered) {
        activated = true;
        tankEntered = false;
        OnTankEnter(false);
    }
}

void SimpleTankEnterDetector::OnTankEnter(bool enter) {
    if (receiver) receiver->OnTankEnter(enter);
}

void RegisterSimpleTankEnterDetectorTypes() {
    SimpleTankEnterDetector::Fields(
        engine::ComponentRegistry::Register<SimpleTankEnterDetector>("SimpleTankEnterDetector"));
}

}  // namespace game
