/*
 * Keeps a detachable part's meshes in step with its tank's bush state, except while the part is
 * away. Start takes the meshes from the tank's BushTint and subscribes to its bush event;
 * OnGetInBush, OnFlyOut and OnFlyBack then switch them.
 */
#include "combat/life/TankSubObject.h"

#include "combat/life/BushTint.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void TankSubObject::Start() {
    healthColor = GetComponentInParent<BushTint>();
    meshes.clear();
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true)) meshes.emplace_back(r);
    if (BushTint* hc = healthColor.get()) {
        for (const auto& m : meshes) hc->ignoreMeshRenderers.push_back(m);
        bushSub_ = hc->onGetInBush.Subscribe([this](bool in) { OnGetInBush(in); });
    }
}

void TankSubObject::OnDestroy() { bushSub_.Reset(); }

void TankSubObject::OnGetInBush(bool in) {
    const bool detached = entity().parent() == nullptr;
    ShowMesh(!in || detached);
    // Recorded even while detached, so that OnFlyBack can hide a part whose tank entered a bush in
    // the meantime.
    inBush = in;
}

void TankSubObject::OnFlyOut() { ShowMesh(true); }

void TankSubObject::OnFlyBack() { ShowMesh(!inBush); }

void TankSubObject::ShowMesh(bool show) {
    for (const auto& m : meshes)
        if (engine::MeshRenderer* r = m.get()) r->SetEnabled(show);
}

void RegisterTankSubObjectTypes() { engine::ComponentRegistry::Register<TankSubObject>("TankSubObject"); }

}  // namespace game
