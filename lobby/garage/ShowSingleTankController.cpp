/*
 * Keeps the garage's chosen tank and puts its model on stage. The choice, its init flag and the
 * change event live in the world, so they outlast a single controller, while the pool of built
 * models belongs to the controller. ShowTargetTank is the central path: it sets the type, then
 * reuses a pooled model, builds one from a loaded template, or notes that it must wait. In the
 * last case OnTankLoaded calls it again once the template is there. Every new model passes through
 * PrepareTank, which turns a combat tank into a display piece.
 */
#include "lobby/garage/ShowSingleTankController.h"

#include <algorithm>

#include "combat/bodies/BaseTankBody.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/physics/DamperBody.h"
#include "combat/weapons/BaseTurret.h"
#include "data/store/PlayerData.h"
#include "data/tables/TankEnumTool.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/SceneInstance.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "presentation/marks/SkidMarkOrigin.h"
#include "presentation/marks/SkidMarkSingle.h"
#include "roster/kongfutank/KongFuTankRedLight.h"

namespace game {
namespace {

// One per world. initedCurrentTank lets the saved choice be read once, so a later controller does
// not overwrite what the player has picked since.
struct GarageTankState {
    TankType currentTankType = TankType::E1;
    bool initedCurrentTank = false;
    engine::Event<> onTankChanged;
};

GarageTankState& StateIn(engine::World& world) { return engine::WorldLocal<GarageTankState>::In(world); }

}  // namespace

ShowSingleTankController* ShowSingleTankController::instance(engine::World& world) {
    return SceneInstance<ShowSingleTankController>::Get(world);
}
// A writable reference: assigning through it changes the type alone, without swapping the model or
// raising onTankChanged. ShowTargetTank does all three.
TankType& ShowSingleTankController::currentTankType(engine::World& world) { return StateIn(world).currentTankType; }
bool& ShowSingleTankController::initedCurrentTank(engine::World& world) { return StateIn(world).initedCurrentTank; }
engine::Event<>& ShowSingleTankController::onTankChanged(engine::World& world) { return StateIn(world).onTankChanged; }
TankType ShowSingleTankController::CurrentTankType() { return currentTankType(engine::World::Current()); }
void ShowSingleTankController::CurrentTankType(TankType type) { currentTankType(engine::World::Current()) = type; }

// The garage can display a tank the player does not own, so code that needs a usable one asks here
// and gets E1 in that case.
TankType ShowSingleTankController::GetSelectedOwnedTankType(engine::World& world) {
    const TankType current = currentTankType(world);
    return PlayerData::In(world).IfHasTank(current) ? current : TankType::E1;
}
TankType ShowSingleTankController::GetSelectedOwnedTankType() {
    return GetSelectedOwnedTankType(engine::World::Current());
}

// Any index outside the list, negative ones included, gives E1.
TankType ShowSingleTankController::TypeAt(int index) {
    const auto& all = TankEnumTool::AllTankTypes();
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return TankType::E1;
    return all[static_cast<size_t>(index)];
}

// A type not in the list counts as index 0, so stepping from it starts at the first entry.
int ShowSingleTankController::IndexOf(TankType type) {
    const auto& all = TankEnumTool::AllTankTypes();
    const auto it = std::find(all.begin(), all.end(), type);
    return it == all.end() ? 0 : static_cast<int>(it - all.begin());
}

// The children are copied into a vector first, because destroying one at once alters the list
// being walked.
void ShowSingleTankController::Awake() {
    SceneInstance<ShowSingleTankController>::Set(*this);
    // The template's own children were placeholders for authoring.
    for (engine::Entity* child : std::vector<engine::Entity*>(entity().children()))
        engine::Object::DestroyImmediate(child);
}

void ShowSingleTankController::Start() {
    // Subscribed before the first ShowTargetTank, so that the loading it may have to wait for is
    // not missed.
    loaded_ = SourcesLoader::onTankLoaded().Subscribe([this](engine::EntityTemplate* t) { OnTankLoaded(t); });
    engine::World& world = entity().world();
    if (!initedCurrentTank(world)) {
        // Only a number that names a tank type is taken from the store.
        const auto stored = LocalDBCtrl::HasKey(LocalDBCtrl::strSelectedTankType)
                                ? ParseTankType(std::to_string(LocalDBCtrl::GetInt(LocalDBCtrl::strSelectedTankType)))
                                : std::nullopt;
        // A missing or unknown number falls back to E1.
        currentTankType(world) = stored.value_or(TankType::E1);
        initedCurrentTank(world) = true;
    }
    // The type equals the current one here, but this controller's pool is still empty, so the call
    // does not return early and the model gets built or awaited.
    ShowTargetTank(currentTankType(world));
}

void ShowSingleTankController::OnDestroy() {
    loaded_ = {};
    paused_ = {};
}

void ShowSingleTankController::OnApplicationPause(bool paused) {
    if (paused) OnAppPause();
}

void ShowSingleTankController::OnAppPause() {
    // Writes the same key that Start reads, which carries the choice over to the next run.
    LocalDBCtrl::SetInt(LocalDBCtrl::strSelectedTankType, static_cast<int>(currentTankType(entity().world())));
    // Saved at once: the app may be killed in the background.
    LocalDBCtrl::Save();
}

// Makes a type current and shows its model as soon as there is one. The type changes even when the
// model has yet to load; until then the previous model stays on stage.
void ShowSingleTankController::ShowTargetTank(TankType tankType) {
    engine::World& world = entity().world();
    // A number from a document or a room that names no tank type would
    // become every label's key and the battle's tank: it is refused.
    if (TankTypeName(tankType).empty()) {
        DLoger::LError("The garage was asked to show a value that is no tank type; the current tank stays");
        return;
    }
    TankType& current = currentTankType(world);
    const auto held = pool.find(tankType);
    // An entry whose entity has been destroyed counts as absent, and the model is built anew.
    const bool inPool = held != pool.end() && held->second.get();
    // Both conditions are needed: after a wait the type is already current but has no model, and
    // OnTankLoaded relies on getting past this line.
    if (tankType == current && inPool) return;
    current = tankType;
    if (!inPool) {
        const auto& cache = SourcesLoader::dicTanks();
        const auto cached = cache.find(tankType);
        if (cached != cache.end() && cached->second.get()) {
            engine::Entity* model = engine::Instantiate(*cached->second, &transform());
            // Done before the model enters the pool, so pooled models need no second preparation.
            PrepareTank(*model);
            pool[tankType] = model;
            // The old model is hidden, not destroyed, so returning to it takes the pool branch.
            if (engine::Entity* shown = currentTank.get()) shown->SetActive(false);
            currentTank = model;
            currentTankTypeShown = tankType;
        } else {
            // Only the latest wait is remembered. If A and then B are requested with neither
            // loaded, A's arrival is ignored and B's is shown.
            waitLoadTank = true;
            waitLoadTankType = tankType;
        }
    } else if (currentTankTypeShown != tankType || !currentTank.get()) {
        if (engine::Entity* shown = currentTank.get()) shown->SetActive(false);
        engine::Entity* model = held->second.get();
        model->SetActive(true);
        currentTank = model;
        currentTankTypeShown = tankType;
        // A pooled model may have been left after a transform, so its animation is reset when it
        // returns.
        if (auto* body = model->GetComponentInChildren<SingleSkillTankBody>(true)) body->ResetAnimation();
    }
    // Raised after the type is set, so listeners read the new one. A tank that had to load raises
    // it twice, at the request and when its model is shown, so handlers must bear repetition.
    onTankChanged(world).Invoke();
}

void ShowSingleTankController::OnTankLoaded(engine::EntityTemplate* tmpl) {
    if (!waitLoadTank || !tmpl) return;
    const auto& cache = SourcesLoader::dicTanks();
    const auto it = cache.find(waitLoadTankType);
    // Other tanks' templates are announced through the same event; only the one cached for the
    // awaited type goes on.
    if (it == cache.end() || it->second.get() != tmpl) return;
    ShowTargetTank(waitLoadTankType);
    waitLoadTank = false;
}

// Steps through all types, owned or not, and wraps at both ends. With 10 types, previous from
// index 0 gives -1 and becomes 9; next from 9 gives 10 and becomes 0.
void ShowSingleTankController::ShowNextTank(bool previous) {
    const int count = static_cast<int>(TankEnumTool::AllTankTypes().size());
    int j = IndexOf(currentTankType(entity().world())) + (previous ? -1 : 1);
    if (j < 0) j = count - 1;
    if (j >= count) j = 0;
    ShowTargetTank(TypeAt(j));
}

// Switches the controller's whole entity with the models under it; the current type stays as it
// is.
void ShowSingleTankController::ShowTank() { entity().SetActive(true); }
void ShowSingleTankController::HideTank() { entity().SetActive(false); }

void ShowSingleTankController::PrepareTank(engine::Entity& model) {
    std::vector<netcode::NetworkBehaviour*> networked = model.GetComponentsInChildren<netcode::NetworkBehaviour>(true);
    // Goes from last to first, so a component is removed before those listed ahead of it, which it
    // may depend on.
    for (auto it = networked.rbegin(); it != networked.rend(); ++it) {
        // Tank bodies are only disabled, as the transform show later looks for one on the model;
        // the other networked components are removed.
        if (auto* body = dynamic_cast<BaseTankBody*>(*it)) body->SetEnabled(false);
        else engine::Object::DestroyImmediate(*it);
    }
    for (auto* body : model.GetComponentsInChildren<engine::Rigidbody>(true)) {
        // Without gravity, collisions or simulated motion the model stays where its transform puts
        // it.
        body->SetUseGravity(false);
        body->SetDetectCollisions(false);
        body->SetIsKinematic(true);
    }
    for (auto* turret : model.GetComponentsInChildren<BaseTurret>(true)) turret->SetEnabled(false);
    for (auto* damper : model.GetComponentsInChildren<DamperBody>(true)) damper->SetEnabled(false);
    for (auto* skid : model.GetComponentsInChildren<SkidMarkSetter>(true)) skid->SetEnabled(false);
    // A brake light would otherwise keep following a hull that never moves.
    for (auto* light : model.GetComponentsInChildren<KongFuTankRedLight>(true)) light->SetEnabled(false);
    // Clears any offset or turn from the template, so each tank stands exactly at the controller's
    // place.
    model.transform().SetLocalPosition(engine::Vector3::zero);
    model.transform().SetLocalRotation(engine::Quaternion::identity);
}

void RegisterShowSingleTankControllerTypes() {
    // No fields are registered: the pool and the current model are filled at run time.
    engine::ComponentRegistry::Register<ShowSingleTankController>("ShowSingleTankController");
}

}  // namespace game
