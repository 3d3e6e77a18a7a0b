/*
 * Turns loaded shell templates into still display models and lays them side by side for dragging.
 * InitAllShells does this once, then replays what ShowTargetWeaponType, ShowAllShells or
 * ShowTargetShell recorded while the templates were loading. From then on those methods choose the
 * ids on show, place the holders by slot and set an index, which ShownIDs and
 * GetCurrentSelectedShellID turn back into a shell id. The mode fields must therefore be set
 * before the index, because the announced shell is worked out from both.
 */
#include "lobby/shells/ShowShellsController.h"

#include <algorithm>

#include "combat/bodies/BaseTankBody.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/physics/PositionInterpolation.h"
#include "combat/projectiles/ClusterBallisticMissile.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "combat/weapons/NetTankShellManager.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/DLoger.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/TTool.h"
#include "framework/ui/SceneInstance.h"
#include "framework/ui/TPosition.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "roster/t100/Type3AntiAircraftShell.h"

namespace game {
namespace {

// Belongs to the world and not to the row, so listeners can subscribe and the index can be read
// before a row exists.
struct ShellRowState {
    int currentLocateShellIndex = 0;
    engine::Event<int> onCurrentLocateIndexChanged;
    engine::Event<ExplosionObjectType> onShellChanged;
    engine::Event<bool> onShowShells;
    engine::Event<> onAllShellsLoaded;
};
ShellRowState& RowIn(engine::World& world) { return engine::WorldLocal<ShellRowState>::In(world); }

// Kept apart from ShellRowState so that moving one row neither changes the other's index nor wakes
// its listeners.
struct SecondRowState {
    int currentLocateShellIndex = 0;
    engine::Event<int> onCurrentLocateIndexChanged;
};
SecondRowState& SecondRowIn(engine::World& world) { return engine::WorldLocal<SecondRowState>::In(world); }

void HideSubShells(const std::vector<engine::Handle<SubExplosionObject>>& subShells) {
    for (const auto& sub : subShells)
        if (SubExplosionObject* s = sub.get()) s->entity().SetActive(false);
}

// Names the components that survive StripToModel; dynamic_cast lets classes derived from these
// four pass as well.
bool KeptOnModel(engine::Component* c) {
    return dynamic_cast<engine::Transform*>(c) || dynamic_cast<engine::MeshFilter*>(c) ||
           dynamic_cast<engine::MeshRenderer*>(c) || dynamic_cast<engine::LineRenderer*>(c);
}

}  // namespace

// ---------------------------------------------------------------- class-wide state

ShowShellsController* ShowShellsController::instance(engine::World& world) {
    return SceneInstance<ShowShellsController>::Get(world);
}
int ShowShellsController::currentLocateShellIndex(engine::World& world) { return RowIn(world).currentLocateShellIndex; }
void ShowShellsController::SetCurrentLocateShellIndex(engine::World& world, int index) {
    ShellRowState& state = RowIn(world);
    // Stored before either event is raised, because CurrentShellType reads it back to find the
    // shell to announce. Both events are raised even when the index is the same as before, which
    // matters when a new family starts at 0 again.
    state.currentLocateShellIndex = index;
    state.onCurrentLocateIndexChanged.Invoke(index);
    state.onShellChanged.Invoke(static_cast<ExplosionObjectType>(CurrentShellType(world)));
}
engine::Event<int>& ShowShellsController::onCurrentLocateIndexChanged(engine::World& world) {
    return RowIn(world).onCurrentLocateIndexChanged;
}
engine::Event<ExplosionObjectType>& ShowShellsController::onShellChanged(engine::World& world) {
    return RowIn(world).onShellChanged;
}
engine::Event<bool>& ShowShellsController::onShowShells(engine::World& world) { return RowIn(world).onShowShells; }
engine::Event<>& ShowShellsController::onAllShellsLoaded(engine::World& world) {
    return RowIn(world).onAllShellsLoaded;
}

int32_t ShowShellsController::CurrentShellType(engine::World& world) {
    const ShowShellsController* row = instance(world);
    return row ? row->GetCurrentSelectedShellID() : kFirstShellID;
}

int32_t ShowShellsController::FirstShellOfTank(TankType tankType) {
    // A family without ids falls back to 1000, so callers get an id in either case.
    const std::vector<int32_t> ids =
        NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(tankType));
    return ids.empty() ? kFirstShellID : ids.front();
}

int32_t ShowShellsController::GetSelectedWeaponByTankType(TankType tankType) {
    const int stored = LocalDBCtrl::GetTankSelectedShellID(tankType);
    return stored >= 0 ? stored : FirstShellOfTank(tankType);
}

// ---------------------------------------------------------------- life

void ShowShellsController::Awake() {
    engine::World& world = entity().world();
    // AnimateRootTo moves the parent, so the parent is kept or destroyed together with the row
    // whenever there is one.
    engine::Entity* root = transform().parent() ? &transform().parent()->entity() : &entity();
    // The row is built once per run and its parent carries it across scenes;
    // the row of a scene opened again is not needed.
    if (ShowShellsController* first = instance(world); first && first != this) {
        engine::Object::Destroy(root);
        return;
    }
    // Reached by the surviving row alone, so a duplicate never replaces the registered instance.
    BaseSmoothDrag::Awake();
    SceneInstance<ShowShellsController>::Set(*this);
    world.DontDestroyOnLoad(root);
}

void ShowShellsController::Start() {
    // A duplicate turned away in Awake must not build models or subscribe if its Start still runs.
    if (instance(entity().world()) != this) return;
    // The templates may have finished loading before this point, in which case the row is built at
    // once instead of waiting for the event.
    if (SourcesLoader::AllShellsLoaded()) InitAllShells();
    else loaded_ = SourcesLoader::onAllShellsLoaded().Subscribe([this] { InitAllShells(); });
    sceneLoaded_ = BaseAppController::onSceneLoaded().Subscribe([this] { HideAllShells(); });
}

void ShowShellsController::OnDestroy() {
    // Both callbacks capture this, so they are released before the row goes.
    loaded_ = {};
    sceneLoaded_ = {};
    BaseSmoothDrag::OnDestroy();
}

void ShowShellsController::InitAllShells() {
    loaded_ = {};
    // Keeps a second call from adding another set of models to the row.
    if (allShellsLoaded) return;
    shellIDs.clear();
    for (WeaponType w : NetTankShellManager::WeaponTypes()) {
        if (w == WeaponType::CommonType) continue;
        for (int32_t id : NetTankShellManager::GetWeaponTypeIDs(w)) shellIDs.push_back(id);
    }
    // The cache is ordered by id: family by family, each in its own order.
    for (const auto& [type, tmpl] : SourcesLoader::dicShells()) {
        if (!tmpl.get()) continue;
        engine::Entity* model = engine::Instantiate(*tmpl);
        if (!model) continue;
        // Ids split at 1000: 999 would go under commonTypeRoot, while 1000 gets a holder on the
        // row.
        const bool common = static_cast<int32_t>(type) < kFirstShellID;
        if (common && !commonTypeRoot) {
            // Without their own node the skill projectiles would stand on the row.
            engine::Object::DestroyImmediate(model);
            continue;
        }
        PrepareTankShell(*model, common);
        // For a row shell the parent is now its own ShellRoot holder, so one item is hidden and
        // entered in the map. For a common one it is the shared commonTypeRoot, which is switched
        // off as a whole.
        if (engine::Transform* parent = model->transform().parent()) {
            if (!common) shellsDic[static_cast<int32_t>(type)] = &parent->entity();
            parent->entity().SetActive(false);
        }
    }
    // Set before the event and the calls below; with the flag still false, the Show methods would
    // only record their request again.
    allShellsLoaded = true;
    RowIn(entity().world()).onAllShellsLoaded.Invoke();
    if (!waitingShowShells) {
        // Hidden until a view shows it: a drag meant for the tank row leaves it be.
        ActivateDrag(false);
        return;
    }
    // A family asked for before the row stood is shown as that family: the
    // request came from a view that shows one tank's shells.
    const int shellID = waitShellID;
    // The mode comes first, since both modes put the index back to 0 and would undo an earlier
    // jump. If just a shell was asked for, showAllShells still has its initial true and the shell
    // is looked up in the whole row.
    if (showAllShells) ShowAllShells();
    else ShowTargetWeaponType(waitWeaponType);
    if (shellID >= 0) ShowTargetShell(shellID);
}

void ShowShellsController::StripToModel(engine::Entity& model) {
    // The sub-shell lists and the smoothing nodes are read while their components exist; the loops
    // further down destroy those components.
    for (auto* missile : model.GetComponentsInChildren<ClusterBallisticMissile>(true))
        HideSubShells(missile->subShells);
    for (auto* shell : model.GetComponentsInChildren<Type3AntiAircraftShell>(true)) HideSubShells(shell->subShells);
    for (auto* smoothing : model.GetComponentsInChildren<PositionInterpolation>(true)) {
        smoothing->transform().SetLocalPosition(engine::Vector3::zero);
        smoothing->transform().SetLocalRotation(engine::Quaternion::identity);
    }
    // The networked parts go first: the rest may depend on them.
    auto networked = model.GetComponentsInChildren<netcode::NetworkBehaviour>(true);
    for (auto it = networked.rbegin(); it != networked.rend(); ++it) engine::Object::DestroyImmediate(*it);
    // Gathered afresh after the networked parts are gone, so the list holds no pointer to a
    // component destroyed above.
    auto rest = model.GetComponentsInChildren<engine::Component>(true);
    for (auto it = rest.rbegin(); it != rest.rend(); ++it)
        if (!KeptOnModel(*it)) engine::Object::DestroyImmediate(*it);
}

void ShowShellsController::PrepareTankShell(engine::Entity& model, bool isCommonType) {
    // ShowShellElement parses this name to learn which shell the model stands for, so the suffix
    // of an instantiated copy has to go.
    model.SetName(TTool::StrRemoveClone(model.name()));
    if (isCommonType) {
        PrepareCommonTankShell(model);
        return;
    }
    // The holder takes the place on the row, which leaves the model's own local position free for
    // centring.
    engine::Entity* holder = entity().world().CreateEntity("ShellRoot", &transform());
    holder->transform().SetPosition(engine::Vector3::zero);
    model.SetParent(holder);
    model.transform().SetLocalPosition(engine::Vector3::zero);
    // Bounds are read while the holder stands at the world origin and before it is turned. The
    // model is then shifted to cancel the centre in x and z and raised by half its height: a
    // centre of (0.2, 0, -0.5) with a y extent of 1.5 gives (-0.2, 1.5, 0.5).
    if (auto* collider = model.GetComponent<engine::Collider>()) {
        collider->SetEnabled(true);
        const engine::Bounds b = collider->bounds();
        model.transform().SetLocalPosition({-b.center.x, b.extents.y, -b.center.z});
    }
    holder->transform().SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    // The collider measured above is among the components removed here, so stripping cannot come
    // earlier. Init follows it and caches just the renderers that are left.
    StripToModel(model);
    model.AddComponent<ShowShellElement>()->Init();
}

// Same centring and stripping as for a row shell, but the model hangs directly under the common
// node, without a holder or the turn by -90 degrees.
void ShowShellsController::PrepareCommonTankShell(engine::Entity& model) {
    engine::Transform* root = commonTypeRoot.get();
    if (!root) return;
    model.SetParent(&root->entity());
    model.transform().SetLocalPosition(engine::Vector3::zero);
    if (auto* collider = model.GetComponent<engine::Collider>()) {
        collider->SetEnabled(true);
        const engine::Bounds b = collider->bounds();
        model.transform().SetLocalPosition({-b.center.x, b.extents.y, -b.center.z});
    }
    StripToModel(model);
    model.AddComponent<ShowShellElement>()->Init();
}

// ---------------------------------------------------------------- modes

std::vector<int32_t> ShowShellsController::ShownIDs() const {
    // A single family answers with the table's list, which may include an id that has no holder;
    // the full row answers with the map's keys in ascending order. Slots, index and drag count all
    // follow this list.
    if (!showAllShells) return NetTankShellManager::GetWeaponTypeIDs(cachedWeaponType);
    std::vector<int32_t> ids;
    for (const auto& [id, holder] : shellsDic) ids.push_back(id);
    return ids;
}

void ShowShellsController::ShowTargetWeaponType(WeaponType w) {
    // Recorded for InitAllShells to replay. A new family also drops the shell id waited for, so
    // ShowTargetShell has to be called after this and not before.
    if (!allShellsLoaded) {
        waitingShowShells = true;
        waitWeaponType = w;
        waitShellID = -1;
        showAllShells = false;
        return;
    }
    showAllShells = false;
    cachedWeaponType = w;
    // Clears what the previous mode showed, because the loop below switches on this family's
    // holders and no others. It also stops the drag, which is started again at the end.
    HideAllShells();
    transform().SetLocalPosition(engine::Vector3::zero);
    const std::vector<int32_t> ids = NetTankShellManager::GetWeaponTypeIDs(w);
    // ChildrenCount reports this number to the drag base, so it is brought up to date before the
    // index moves.
    currentCount = static_cast<int>(ids.size());
    SetCurrentLocateShellIndex(entity().world(), 0);
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto it = shellsDic.find(ids[i]);
        engine::Entity* holder = it == shellsDic.end() ? nullptr : it->second.get();
        if (!holder) continue;
        // Slot i keeps its place even when an earlier holder is missing: of three ids without a
        // holder for the second, the third still stands at twice the distance, where index 2
        // expects it.
        holder->transform().SetLocalPosition({distance * static_cast<float>(i), 0, 0});
        holder->SetActive(true);
    }
    ActivateDrag(true);
    RowIn(entity().world()).onShowShells.Invoke(true);
}

void ShowShellsController::ShowAllShells() {
    // Leaves waitWeaponType alone; showAllShells decides which mode the replay uses.
    if (!allShellsLoaded) {
        waitingShowShells = true;
        waitShellID = -1;
        showAllShells = true;
        return;
    }
    showAllShells = true;
    transform().SetLocalPosition(engine::Vector3::zero);
    currentCount = static_cast<int>(shellsDic.size());
    SetCurrentLocateShellIndex(entity().world(), 0);
    int i = 0;
    for (const auto& [id, handle] : shellsDic) {
        if (engine::Entity* holder = handle.get()) {
            holder->transform().SetLocalPosition({distance * static_cast<float>(i), 0, 0});
            holder->SetActive(true);
        }
        // Advances for a lost holder too, since ShownIDs still lists its key and the index counts
        // it.
        ++i;
    }
    ShowAllAndActivateDrag(true);
    RowIn(entity().world()).onShowShells.Invoke(true);
}

void ShowShellsController::ShowTargetShell(int shellID) {
    // Adds the shell to the mode already waiting without changing that mode, so a family asked for
    // just before is kept.
    if (!allShellsLoaded) {
        waitingShowShells = true;
        waitShellID = shellID;
        return;
    }
    const std::vector<int32_t> ids = ShownIDs();
    const auto it = std::find(ids.begin(), ids.end(), shellID);
    // The position in the shown list is the index, so the third of three ids gives 2. An id that
    // is not on show leads to the first item.
    GoToIndexImmediately(it == ids.end() ? 0 : static_cast<int>(it - ids.begin()));
}

void ShowShellsController::HideAllShells() {
    // Withdraws a request still waiting: if a view closes before the templates are loaded, the row
    // stays hidden once it is built.
    waitingShowShells = false;
    ShowAllAndActivateDrag(false);
    RowIn(entity().world()).onShowShells.Invoke(false);
}

int32_t ShowShellsController::GetCurrentSelectedShellID() const {
    if (!allShellsLoaded) return kFirstShellID;
    const int index = currentLocateShellIndex(entity().world());
    // The row's own items: a shell whose template did not load leaves no gap
    // in the all-shells row, so the index counts holders there, not shellIDs.
    const std::vector<int32_t> ids = ShownIDs();
    // Covers an index left over from a longer list as well as an empty family, where there is no
    // first id to give.
    if (index < 0 || static_cast<size_t>(index) >= ids.size()) return ids.empty() ? kFirstShellID : ids.front();
    return ids[static_cast<size_t>(index)];
}

std::string ShowShellsController::GetCurrentSelectedShellName() const {
    return std::string(ExplosionObjectTypeName(static_cast<ExplosionObjectType>(GetCurrentSelectedShellID())));
}

// Goes through the shared setter so that dragging announces the shell in the same way as a change
// of mode.
void ShowShellsController::OnSetCurrentLocateIndex(int i) { SetCurrentLocateShellIndex(entity().world(), i); }

void ShowShellsController::AnimateRootTo(const engine::Vector3& from, const engine::Vector3& to) {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    TPosition* tween = parent->entity().GetOrAddComponent<TPosition>();
    // The component is reused between calls and may stand at the end of its last run, so it is
    // rewound before playing again.
    tween->SetPercent(0);
    tween->from = from;
    tween->to = to;
    tween->Play(true);
}

// ---------------------------------------------------------------- lock look

void ShowShellElement::Init() {
    // The two lists run in parallel: entry i of the materials belongs to renderer i. Both are
    // cleared first so that a repeated call does not break the pairing.
    cachedRenderes.clear();
    cachedShellMaterials.clear();
    for (engine::Renderer* r : entity().GetComponentsInChildren<engine::Renderer>(true)) {
        cachedRenderes.emplace_back(r);
        cachedShellMaterials.push_back(r->sharedMaterials());
    }
    if (cachedRenderes.empty()) DLoger::LError("ShellElement：" + entity().name() + " 没有材质");
}

// The payload is ignored; ownership is asked of the store. A model whose name is no known shell
// counts as not owned.
void ShowShellElement::OnPropertyChanged(const JsonValue&) {
    const auto shell = ParseEnum<ExplosionObjectType>(entity().name());
    const bool owned = shell && Store().IfHasShell(*shell);
    const ShowShellsController* row = ShowShellsController::instance(entity().world());
    engine::Material* locked = row ? row->lockedMaterial.get() : nullptr;
    // The number of material slots is kept: a renderer with three materials gets the locked one
    // three times, and a renderer with none gets it once. Owning the shell puts the cached
    // originals back.
    for (size_t i = 0; i < cachedRenderes.size(); ++i) {
        engine::Renderer* r = cachedRenderes[i].get();
        if (!r) continue;
        if (owned) r->SetSharedMaterials(cachedShellMaterials[i]);
        else
            r->SetSharedMaterials(
                std::vector<engine::Material*>(std::max<size_t>(1, cachedShellMaterials[i].size()), locked));
    }
}

// ---------------------------------------------------------------- second row

SmoothDragShells* SmoothDragShells::instance(engine::World& world) {
    return SceneInstance<SmoothDragShells>::Get(world);
}
int SmoothDragShells::currentLocateShellIndex(engine::World& world) {
    return SecondRowIn(world).currentLocateShellIndex;
}
engine::Event<int>& SmoothDragShells::onCurrentLocateIndexChanged(engine::World& world) {
    return SecondRowIn(world).onCurrentLocateIndexChanged;
}

// Unlike the main row, this one neither looks for an earlier instance nor carries itself across
// scenes.
void SmoothDragShells::Awake() {
    BaseSmoothDrag::Awake();
    SceneInstance<SmoothDragShells>::Set(*this);
}

// Stores the index before raising the event, so a listener that reads currentLocateShellIndex sees
// the new value.
void SmoothDragShells::OnSetCurrentLocateIndex(int i) {
    SecondRowState& state = SecondRowIn(entity().world());
    state.currentLocateShellIndex = i;
    state.onCurrentLocateIndexChanged.Invoke(i);
}

// ---------------------------------------------------------------- registration

void RegisterShowShellsControllerTypes() {
    using engine::ComponentRegistry;
    BaseSmoothDrag::Fields(ComponentRegistry::Register<ShowShellsController>("ShowShellsController"))
        .Field("lockedMaterial", &ShowShellsController::lockedMaterial)
        .Field("commonTypeRoot", &ShowShellsController::commonTypeRoot);
    // currentCount is offered as template data here because the second row never works it out
    // itself, whereas the main row sets it with each mode.
    BaseSmoothDrag::Fields(ComponentRegistry::Register<SmoothDragShells>("SmoothDragShells"))
        .Field("currentCount", &SmoothDragShells::currentCount);
    ComponentRegistry::Register<ShowShellElement>("ShowShellElement");
}

}  // namespace game
