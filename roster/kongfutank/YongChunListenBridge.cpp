/*
 * Hands reused markers to the enemies of a tank. The static entry point finds the scene's
 * controller, which walks the living enemies and activates one marker for each that has a damper
 * body. A marker's inactive entity is what makes it free, so a marker goes back to the pool simply
 * by deactivating itself in Update. Awake has to run before a request can succeed, because it both
 * publishes the instance and loads the template.
 */
#include "roster/kongfutank/YongChunListenBridge.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "framework/tools/TTool.h"
#include "framework/ui/SceneInstance.h"

namespace game {
void YongChunListenBridgeObject::Activate(float d, engine::Transform* t) {
    entity().SetActive(true);
    duration = d;
    target = t;
}

void YongChunListenBridgeObject::Update() {
    // The time is tested before it is reduced: with 0.02 s left and a step of 0.05 s the marker
    // still follows this frame at -0.03 and hides on the next Update.
    if (!target || duration < 0) {
        entity().SetActive(false);
        return;
    }
    duration -= static_cast<float>(entity().world().time().deltaTime);
    transform().SetPosition(target->position() + engine::Vector3(0, 2, 0));
}

YongChunListenBridgeController* YongChunListenBridgeController::instance() {
    return SceneInstance<YongChunListenBridgeController>::Get();
}

void YongChunListenBridgeController::Awake() {
    SceneInstance<YongChunListenBridgeController>::Set(*this);
    markerTemplate = engine::Resources::Load<engine::EntityTemplate>(ListenBridge);
}

void YongChunListenBridgeController::KongFuTankSetListenBridge(NetTankBody& tank) {
    if (YongChunListenBridgeController* c = instance()) {
        c->SetListenBridge(tank);
        return;
    }
    if (const auto& log = DLoger::S()) log->L("没有找到咏春听桥控制器实例");
}

// The caller must activate the returned marker before asking again, or the same inactive one comes
// back. An instance without the marker component is not pooled and yields null.
YongChunListenBridgeObject* YongChunListenBridgeController::FreeMarker() {
    for (const auto& m : pool)
        if (m && !m->entity().activeSelf()) return m.get();
    if (!markerTemplate) return nullptr;
    engine::Entity* e = TTool::InstantiateAndSetRoot(*markerTemplate, &transform());
    auto* marker = e ? e->GetComponent<YongChunListenBridgeObject>() : nullptr;
    if (marker) pool.emplace_back(marker);
    return marker;
}

void YongChunListenBridgeController::SetListenBridge(NetTankBody& tank) {
    for (const auto& lo : BaseLifeObject::GetAlivedEnemyLifeObjects(tank)) {
        if (!lo || lo.get() == &tank) continue;
        auto* damper = lo->GetComponentInChildren<DamperBody>(true);
        if (!damper) continue;
        if (YongChunListenBridgeObject* m = FreeMarker())
            m->Activate(YongChunListenBridgeObject::kMarkSeconds, &damper->transform());
    }
}

void RegisterYongChunListenBridgeTypes() {
    engine::ComponentRegistry::Register<YongChunListenBridgeObject>("YongChunListenBridgeObject")
        .Field("duration", &YongChunListenBridgeObject::duration);
    engine::ComponentRegistry::Register<YongChunListenBridgeController>("YongChunListenBridgeController");
}

}  // namespace game
