/*
 * Waits for life objects to join the pool, looks up the template whose name each one asks for, and
 * clones it, binds the clone and then places it. Apart from that it serves the static hit flash,
 * which reaches the scene's manager through instance() and plays a tween group found by entity
 * name. Awake has to run before either works, since it registers the manager and makes the pool
 * subscription.
 */
#include "presentation/hud/HealthStripManager.h"

#include "combat/life/BaseLifeObject.h"
#include "framework/core/LocalDBCtrl.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/Config.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/TTool.h"
#include "framework/ui/SceneInstance.h"
#include "framework/ui/TController.h"
#include "presentation/hud/HealthStrip.h"
#include "presentation/hud/HudTween.h"

namespace game {
namespace {

constexpr std::string_view kBeHitFXProperty = "BeHitFXProperty";

}  // namespace

HealthStripManager* HealthStripManager::instance() { return SceneInstance<HealthStripManager>::Get(); }

void HealthStripManager::Awake() {
    // Registered before the early returns, so RedFlicker still finds a manager where no strips are
    // made.
    SceneInstance<HealthStripManager>::Set(*this);
    if (!Config::instance(entity().world()).activateFX) return;
    if (TankBaseSceneController::IsSceneType({TankSceneType::ShowSkill})) return;
    poolSub_ = BaseLifeObject::onAddToLifeObjectPool(entity().world()).Subscribe([this](BaseLifeObject& lo) {
        OnAddToLifeObjectPool(lo);
    });
}

void HealthStripManager::OnDestroy() { poolSub_.Reset(); }

HealthStrip* HealthStripManager::OnAddToLifeObjectPool(BaseLifeObject& lo) {
    const std::string name = lo.HasSpecialHPUI();
    for (const auto& strip : healthStrips) {
        // Empty slots are skipped, and the template's own name stands in when its root carries
        // none. The first match ends the search.
        if (!strip || strip->root().value("name", strip->name()) != name) continue;
        engine::Entity* clone = TTool::InstantiateAndSetRoot(*strip.get(), &transform());
        HealthStrip* made = clone ? clone->GetComponent<HealthStrip>() : nullptr;
        if (!made) return nullptr;
        // Init is virtual, so a variant's own gauge is set up by this call too.
        made->Init(lo);
        made->UpdatePos();
        return made;
    }
    if (const auto& log = DLog()) log->L("No health strip template named " + name);
    return nullptr;
}

void HealthStripManager::RedFlicker() {
    HealthStripManager* manager = instance();
    if (!manager || !LocalDBCtrl::GetBool(kBeHitFXProperty)) return;
    manager->Flick();
}

void HealthStripManager::Flick() {
    // Searched again as long as the handle is empty, so a flash entity that appears later is still
    // found.
    if (!redFlicker) {
        engine::Entity* flash = engine::Entity::Find(kRedFlickerName);
        if (flash) redFlicker = flash->GetComponent<TController>();
    }
    if (TController* ctrl = redFlicker.get()) PlayShown(*ctrl);
}

void RegisterHealthStripManagerTypes() {
    engine::ComponentRegistry::Register<HealthStripManager>("HealthStripManager")
        .Field("healthStrips", &HealthStripManager::healthStrips);
}

}  // namespace game
