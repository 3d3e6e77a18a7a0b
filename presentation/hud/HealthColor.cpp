/*
 * Tints and hides a set of mesh renderers that Start gathers once. Health and invincibility events
 * recolour them at once, while Update repaints them every frame during invincibility and polls for
 * bushes. The colour and visibility setters use the handles unchecked, so each path that calls
 * them runs ArrangeRenderers first.
 */
#include "presentation/hud/HealthColor.h"

#include <algorithm>
#include <cmath>

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
namespace {

constexpr float kDarkest = 0.1f;  // the body colour at no health

}  // namespace

void HealthColor::Start() {
    if (!Config::instance(entity().world()).activateFX) {
        // This leaves before anything is subscribed or gathered, and active_ stays false, so
        // Update would do nothing either.
        SetEnabled(false);
        return;
    }
    if (!baseLifeObject) baseLifeObject = GetComponentInParent<BaseLifeObject>();
    BaseLifeObject* lo = baseLifeObject.get();
    if (lo) {
        // Seeds the value that OnInvincibleChanged tints from, in case invincibility ends before
        // any health change is announced.
        healthPercent_ = lo->LifePercent();
        healthSub_ = lo->onHealthChanged.Subscribe([this](float p, int32_t, int32_t) { OnHealthChanged(p); });
        invincibleSub_ = lo->onInvincibleStateChanged.Subscribe([this](bool v) { OnInvincibleChanged(v); });
        // In the home scene an invincible object is treated as an ordinary one, so it does not
        // pulse.
        invincibleState = lo->invincible() && !TankBaseSceneController::IsSceneType({TankSceneType::HomeScene});
    }
    meshRenders.clear();
    engine::Entity& under = lo ? lo->entity() : entity();
    for (engine::MeshRenderer* r : under.GetComponentsInChildren<engine::MeshRenderer>())
        if (r->enabled()) meshRenders.emplace_back(r);
    for (const auto& r : addedMeshRenderers)
        if (r) meshRenders.push_back(r);
    // Comes after both sources are gathered, so a renderer listed as both added and ignored is
    // left out.
    std::erase_if(meshRenders, [this](const engine::Handle<engine::MeshRenderer>& r) {
        return std::any_of(ignoreMeshRenderers.begin(), ignoreMeshRenderers.end(),
                           [&](const engine::Handle<engine::MeshRenderer>& i) { return i.get() == r.get(); });
    });
    active_ = true;
}

void HealthColor::OnDestroy() {
    healthSub_.Reset();
    invincibleSub_.Reset();
}

// Needed before the two setters below, which dereference each handle without a test.
void HealthColor::ArrangeRenderers() {
    std::erase_if(meshRenders, [](const engine::Handle<engine::MeshRenderer>& r) { return !r; });
}

void HealthColor::SetRenderersEnabled(bool enabled) {
    for (const auto& r : meshRenders) r->SetEnabled(enabled);
}

void HealthColor::SetRenderersColor(const engine::Color& c) {
    for (const auto& r : meshRenders) r->material()->SetColor(c);
}

void HealthColor::OnHealthChanged(float p) {
    healthPercent_ = p;
    ArrangeRenderers();
    // Half health gives 0.1 + 0.9 * 0.5 = 0.55 grey; none gives 0.1.
    const float g = engine::Mathf::Lerp(kDarkest, 1.0f, p);
    // When a wreck is then shown in a bush, inBushState stays true. The next check sees no change
    // and does not hide it again.
    SetRenderersColor(engine::Color(g, g, g, 1));
    // A wreck shows even where it fell.
    if (p <= 0 && inBushState) SetRenderersEnabled(true);
}

void HealthColor::OnInvincibleChanged(bool invincible) {
    ArrangeRenderers();
    if (invincible && !invincibleState) {
        if (!meshRenders.empty()) originColor = meshRenders.front()->material()->color();
    } else if (!invincible && invincibleState) {
        // The health may have changed while the body pulsed; show it as it is now.
        const float g = engine::Mathf::Lerp(kDarkest, 1.0f, healthPercent_);
        SetRenderersColor(engine::Color(g, g, g, 1));
    }
    // Updated last, because the branches above compare the new value with the old one to react
    // only to a real change.
    invincibleState = invincible && !TankBaseSceneController::IsSceneType({TankSceneType::HomeScene});
}

void HealthColor::Update() {
    if (!active_) return;
    ArrangeRenderers();
    if (invincibleState) {
        const float t = engine::Time::time();
        // One full pulse a second, between 0.4 and 1: at t = 0.25 the sine is 1 and k is 1.0, at t
        // = 0.75 it is -1 and k is 0.4.
        const float k = 0.7f + 0.3f * std::sin(360.0f * engine::Mathf::Deg2Rad * t);
        SetRenderersColor(engine::Color::white * k);
    }
    // The counter is never reset: from the first interval on, the check runs every frame.
    checkInBushTime += engine::Time::unscaledDeltaTime();
    if (!(checkInBushTime > Config::instance(entity().world()).checkInBushInterval)) return;
    // An unset hook counts as not in a bush.
    const auto& check = CombatHooks::Registry().checkInBush;
    const bool in = check && check(entity().world(), transform().position());
    if (in == inBushState) return;
    SetRenderersEnabled(!in);
    // Stored before the event goes out, so a listener that asks InBushState() gets the new state.
    inBushState = in;
    onGetInBush.Invoke(in);
}

void RegisterHealthColorTypes() {
    engine::ComponentRegistry::Register<HealthColor>("HealthColor")
        .Field("ignoreMeshRenderers", &HealthColor::ignoreMeshRenderers)
        .Field("addedMeshRenderers", &HealthColor::addedMeshRenderers)
        .Field("baseLifeObject", &HealthColor::baseLifeObject);
}

}  // namespace game
