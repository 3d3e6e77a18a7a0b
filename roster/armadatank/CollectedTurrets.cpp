/*
 * Keeps the stack of collected turrets in order and height, fires it as one weapon, and finds new
 * turrets for it. CollectNear offers nearby flying turrets to a callback that ends in Add, which
 * places the turret and hands it the platform's network layer and tank body. FireAt and TurretFX
 * then walk the stack from the bottom with the same delays, so shots and effects keep step.
 */
#include "roster/armadatank/CollectedTurrets.h"

#include <algorithm>

#include "combat/hooks/CombatHooks.h"
#include "combat/life/FlyOffedTurret.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {
namespace {

constexpr float kSecondDepression = 20;  // degrees, the second turret of a stack
constexpr float kHigherDepression = 30;  // the third and fourth

// Sums the heights of the first below turrets, skipping dead handles. Turrets 0.5 and 0.6 high put
// the third at 1.1; with none below, the result is 0.
float HeightOf(const std::vector<engine::Handle<BaseTurret>>& turrets, size_t below) {
    float h = 0;
    for (size_t i = 0; i < below && i < turrets.size(); ++i)
        if (turrets[i]) h += turrets[i]->TurretHeight();
    return h;
}

void PlaceAt(BaseTurret& t, BaseTurret& platform, float height) {
    t.transform().SetParent(&platform.transform(), false);
    t.transform().SetLocalRotation(engine::Quaternion::identity);
    t.transform().SetLocalPosition({0, height, 0});
}

}  // namespace

bool CollectedTurrets::Add(BaseTurret& platform, FlyOffedTurret& flying, bool putOnOtherBody) {
    BaseTurret* t = flying.entity().GetComponent<BaseTurret>();
    if (!t) return false;
    t->canSendTurretFX = false;  // it fires only through the platform
    if (turrets_.size() >= maxCount_) return false;
    // A dead handle at the top counts as free to build on, just like an empty stack.
    const bool onTop = turrets_.empty() || !turrets_.back() || turrets_.back()->Overlapable();
    if (onTop) {
        PlaceAt(*t, platform, HeightOf(turrets_, turrets_.size()));
        turrets_.emplace_back(t);
    } else {
        if (!t->Overlapable()) return false;
        // The new turret slides in under the top one. With A and B held and B unable to carry,
        // adding C gives A, C, B: at is 1, C sits at A's height, and B is raised to the heights of
        // A and C together.
        turrets_.insert(turrets_.end() - 1, engine::Handle<BaseTurret>(t));
        const size_t at = turrets_.size() - 2;
        PlaceAt(*t, platform, HeightOf(turrets_, at));
        turrets_.back()->transform().SetLocalPosition({0, HeightOf(turrets_, at + 1), 0});
    }
    // Network layer and body are set before enabling, so the turret never runs enabled without its
    // new owner.
    t->SetNetTurret(platform.netTurret());
    t->SetTankBody(platform.TankBody());
    t->SetEnabled(true);
    if (turrets_.size() >= 2) {
        // The angle follows the count after this pickup; the first turret keeps its own
        // depression.
        t->depressionDeg = turrets_.size() == 2 ? kSecondDepression : kHigherDepression;
        t->InitElevationAndDepression();
    }
    if (const auto& hook = CombatHooks::Registry().turretTakenUp) hook(t->entity());
    flying.Remove();
    if (putOnOtherBody) t->OnPutOnOtherTankBody();
    for (engine::Renderer* r : t->GetComponentsInChildren<engine::Renderer>(true))
        if (engine::Material* m = r->material()) m->SetColor(engine::Color(1, 1, 1, 1));
    return true;
}

bool CollectedTurrets::CanFire(BaseTurret& platform) const {
    return platform.fireCD.FinishedCD() && platform.fireCD.Enable() && !turrets_.empty();
}

void CollectedTurrets::FireAt(BaseTurret& platform, const engine::Vector3& target) {
    platform.SetTurretFXCommand(target, std::nullopt);
    for (size_t k = 0; k < turrets_.size(); ++k) {
        engine::Handle<BaseTurret> t = turrets_[k];
        if (k == 0) {
            if (t) t->FireAt(target);
            continue;
        }
        // The handle is copied and tested again when the delay ends, since the turret may be gone
        // by then. The fourth turret fires 0.3 s after the first.
        platform.DelayAction(kFireInterval * static_cast<float>(k), [t, target] {
            if (t) t->FireAt(target);
        });
    }
}

void CollectedTurrets::TurretFX(BaseTurret& platform, const engine::Vector3& target) {
    for (size_t k = 0; k < turrets_.size(); ++k) {
        engine::Handle<BaseTurret> t = turrets_[k];
        if (k == 0) {
            if (t) t->TurretFX(target);
            continue;
        }
        platform.DelayAction(kFireInterval * static_cast<float>(k), [t, target] {
            if (t) t->TurretFX(target);
        });
    }
}

void CollectedTurrets::CollectNear(const engine::Vector3& hullPos, const std::function<bool(FlyOffedTurret&)>& take,
                                   const std::function<void(uint32_t id)>& announce) {
    // Copied: a pickup ends the flight, which leaves the list at the end of the frame.
    const auto list = FlyOffedTurret::flyOffedTurretList();
    // Refusals of turrets no longer flying are forgotten, so the map does not grow through the
    // battle.
    std::erase_if(refusedAt_, [&](const auto& entry) {
        return std::none_of(list.begin(), list.end(), [&](const auto& h) { return h && h->flyOffId == entry.first; });
    });
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        FlyOffedTurret* flying = it->get();
        if (!flying || turrets_.size() >= maxCount_) continue;
        // Taken up this frame by another collector: it already sits on a platform.
        if (flying->transform().parent() != nullptr) continue;
        // Squared lengths avoid a square root; a turret at exactly 2 m stays out.
        if ((flying->transform().position() - hullPos).sqrMagnitude() >= kPickupRange * kPickupRange) continue;
        const auto refused = refusedAt_.find(flying->flyOffId);
        // A turret refused with two held is skipped while the count is two and offered again once
        // it changes.
        if (refused != refusedAt_.end() && refused->second == turrets_.size()) continue;
        // Read before take, because a successful Add changes the count.
        const size_t held = turrets_.size();
        if (take(*flying)) {
            refusedAt_.erase(flying->flyOffId);
        } else {
            refusedAt_[flying->flyOffId] = held;
        }
        announce(flying->flyOffId);
    }
}

}  // namespace game
