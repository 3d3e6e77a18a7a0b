/*
 * Runs the map editor: it turns grid clicks and taps on objects into building and deleting, keeps
 * the undo history, and loads, saves and test-plays the map. Built objects live in the
 * ConstructRoot; scenePoses is a flat copy of their occupied cells, and the bounds and button
 * visibility are derived from it. After any change the copy must therefore be rebuilt before
 * UpdateBound runs. Single actions do this themselves, while box actions and undo steps do it once
 * at their end. Events and the running instance are kept per world, not in the module.
 */
#include "editor/construct/ConstructDesignSceneModule.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "combat/construct/ConstructObject.h"
#include "combat/construct/Construct_Water.h"
#include "combat/construct/ConstructPath.h"
#include "combat/construct/ConstructRoot.h"
#include "editor/ui/ConstructRectButton.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/Canvas.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/tools/TTool.h"
#include "framework/ui/AlertView.h"
#include "presentation/camera/EditorCamera.h"
#include "presentation/camera/LookAt.h"
#include "presentation/camera/SmoothFollow.h"
#include "touch/GestureSource.h"

namespace game {
namespace {

// Lives in the world and not in the module, so subscribers can attach before an editor exists and
// stay attached when it is destroyed.
struct EditorState {
    engine::Handle<ConstructDesignSceneModule> instance;
    engine::Event<ConstructMode> onCurrentModeChanged;
    engine::Event<> onYLevelChanged;
    engine::Event<> onUpdateObjectBound;
    engine::Event<const std::string&> onCurrentTypeIDChanged;
    engine::Event<const std::string&> onMapSaved;
    engine::Event<const std::string&> onMapLoaded;
};

EditorState& State(engine::World& world) { return engine::WorldLocal<EditorState>::In(world); }

// What the editor keeps of a new copy: its model, its map object, and the
// water body with its depth-texture setter (the water follows the bound).
bool KeptInEditor(const engine::Component& c) {
    return dynamic_cast<const engine::Transform*>(&c) || dynamic_cast<const engine::MeshFilter*>(&c) ||
           dynamic_cast<const engine::MeshRenderer*>(&c) || dynamic_cast<const ConstructObject*>(&c) ||
           dynamic_cast<const Construct_Water*>(&c) || dynamic_cast<const CameraDepthTexSetter*>(&c);
}

void StripComponents(engine::Entity& e, bool isRoot) {
    // An inactive child is skipped with its whole subtree and keeps its components; the root is
    // stripped even when inactive.
    if (!isRoot && !e.activeSelf()) return;
    // The children are collected before any is changed, and stripped before their parent.
    std::vector<engine::Entity*> children;
    for (int i = 0; i < e.transform().childCount(); ++i) children.push_back(&e.transform().GetChild(i)->entity());
    for (engine::Entity* child : children) StripComponents(*child, false);
    const auto& components = e.components();
    // Runs from the last index down, so removing a component does not shift the ones still to be
    // visited.
    for (size_t i = components.size(); i-- > 0;) {
        engine::Component* c = components[i].get();
        if (c && !KeptInEditor(*c)) engine::Object::DestroyImmediate(c);
    }
}

}  // namespace

// the running editor and its events

ConstructDesignSceneModule* ConstructDesignSceneModule::Instance() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? Instance(*world) : nullptr;
}

ConstructDesignSceneModule* ConstructDesignSceneModule::Instance(const engine::World& world) {
    // Find is used here instead of State, so asking a const world for its editor works without
    // creating the state; null means no editor has run there.
    const EditorState* state = engine::WorldLocal<EditorState>::Find(world);
    return state ? state->instance.get() : nullptr;
}

engine::Event<ConstructMode>& ConstructDesignSceneModule::onCurrentModeChanged(engine::World& world) {
    return State(world).onCurrentModeChanged;
}
engine::Event<>& ConstructDesignSceneModule::onYLevelChanged(engine::World& world) {
    return State(world).onYLevelChanged;
}
engine::Event<>& ConstructDesignSceneModule::onUpdateObjectBound(engine::World& world) {
    return State(world).onUpdateObjectBound;
}
engine::Event<const std::string&>& ConstructDesignSceneModule::onCurrentTypeIDChanged(engine::World& world) {
    return State(world).onCurrentTypeIDChanged;
}
engine::Event<const std::string&>& ConstructDesignSceneModule::onMapSaved(engine::World& world) {
    return State(world).onMapSaved;
}
engine::Event<const std::string&>& ConstructDesignSceneModule::onMapLoaded(engine::World& world) {
    return State(world).onMapLoaded;
}
ConstructGameMode& ConstructDesignSceneModule::GameMode(engine::World& world) {
    // A reference to the mode kept by ConstructPath, so writing through it changes what
    // CurrentMapMode returns and with it the key under which the map is saved and loaded.
    return ConstructPath::EditorGameMode(world);
}

ConstructGameMode ConstructDesignSceneModule::CurrentMapMode() const {
    return ConstructPath::EditorGameMode(entity().world());
}

engine::Event<>* ConstructDesignSceneModule::UpdateObjectBoundEvent() {
    return &State(entity().world()).onUpdateObjectBound;
}

// lifetime

void ConstructDesignSceneModule::Awake() {
    // The latest module to awake becomes the instance. OnDestroy clears the entry only while it
    // still names that module, so an old editor going away cannot remove its successor.
    State(entity().world()).instance = this;
    RegisterAsDesignScene();
    // The camera snaps to the followed point, so a level change shows at once.
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* follow = cam->entity().GetComponentInParent<SmoothFollow>(true)) follow->SetUseDamp(false);
}

void ConstructDesignSceneModule::Start() {
    // The buttons must exist before UpdateBound, which shows or hides them. The stored map comes
    // last and refreshes the bounds again once its objects are built.
    MakeGridButtons();
    UpdateBound();
    LoadStoredMap();
}

void ConstructDesignSceneModule::OnEnable() {
    touch::GestureSource& gestures = touch::GestureSource::Of(entity().world());
    // Taps are only queued here and acted on in LateUpdate. A grid button clicked earlier in the
    // same frame has then already claimed the frame, so one touch does not both build an object
    // and delete it. Single and double taps are treated alike.
    const auto tap = [this](const touch::Gesture& g) { pendingTaps_.push_back(g); };
    tapSub_ = gestures.onSimpleTap.Subscribe(tap);
    doubleTapSub_ = gestures.onDoubleTap.Subscribe(tap);
}

void ConstructDesignSceneModule::OnDisable() {
    tapSub_ = {};
    doubleTapSub_ = {};
    // Taps still waiting are dropped, so they do not act when the module is enabled again.
    pendingTaps_.clear();
}

void ConstructDesignSceneModule::LateUpdate() {
    std::vector<touch::Gesture> taps;
    // The queue is emptied before the taps are handled, so one that arrives meanwhile waits for
    // the next LateUpdate. Of several taps in one batch only the first can act, because
    // ThisFrameActioned refuses the rest.
    taps.swap(pendingTaps_);
    for (const touch::Gesture& g : taps) Delete_ByTap(g);
}

void ConstructDesignSceneModule::OnDestroy() {
    EditorState& state = State(entity().world());
    if (state.instance.get() == this) state.instance = nullptr;
    BaseConstructModule::OnDestroy();
}

void ConstructDesignSceneModule::MakeGridButtons() {
    // The list gets its full size with empty handles first. If creation stops early, the remaining
    // slots stay empty and the loops over the buttons skip them.
    dicXYButtons.assign(GRID_BUTTON_COUNT, {});
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(buttonTemplate);
    engine::Transform* parent = canvas3D ? &canvas3D->transform() : &transform();
    if (!tmpl) {
        if (const auto& log = DLogError()) log->L("editor: no grid button template at '" + buttonTemplate + "'");
        return;
    }
    // Instantiate is given no world, so the scope makes the module's own world the current one.
    engine::WorldScope scope(entity().world());
    for (int z = 0; z < MAX_Z_COUNT; ++z) {
        for (int x = 0; x < MAX_X_COUNT; ++x) {
            engine::Entity* e = engine::Instantiate(*tmpl, parent);
            auto* btn = e ? e->GetComponent<ConstructRectButton>() : nullptr;
            if (!btn) {
                if (const auto& log = DLogError())
                    log->L("editor: the grid button template has no ConstructRectButton");
                // The same template would fail for every cell, so the stray copy is removed and
                // the whole job stops after one log entry.
                if (e) engine::Object::DestroyImmediate(e);
                return;
            }
            // Named by column, so a script finds the button of a cell.
            e->SetName(std::to_string(x) + "_" + std::to_string(z));
            btn->InitAButton({x, currentLevelIndex, z});
            // Row by row: the cell x = 2, z = 1 sits at MAX_X_COUNT + 2. Button() relies on the
            // same formula.
            dicXYButtons[static_cast<size_t>(x + MAX_X_COUNT * z)] = btn;
        }
    }
}

void ConstructDesignSceneModule::LoadStoredMap() {
    const std::string key = SaveKeyByCurrentMode();
    if (!LocalDBCtrl::HasKey(key)) return;
    // A record that cannot be read leaves the stored text as it is (the load
    // changes nothing) and the player is told before a save replaces it.
    if (!BuildMapToRoot(false, LocalDBCtrl::GetString(key), false)) {
        // While this is set, IfSceneModified reports a change, which also keeps EnterTestScene
        // from going on. SaveMapData clears it.
        storedMapUnreadable_ = true;
        ShowAlert(MSG_STORED_MAP_UNREADABLE);
        return;
    }
    // The map was built without touching scenePoses, so the cells are collected first, then the
    // bounds derived from them; listeners are told only when both are right.
    UpdateOccupiedPosesPool();
    UpdateBound();
    State(entity().world()).onMapLoaded.Invoke(GetMapJson());
}

void ConstructDesignSceneModule::PrepareForNewInstance(engine::Entity& e) {
    // Stripping must come before the box is added, since a BoxCollider is not among the kept
    // components and would be removed again. The box gives taps something to hit: it spans 3 by 3
    // units around the origin and rises from y = 0 to y = 2.
    StripComponents(e, true);
    auto* box = e.AddComponent<engine::BoxCollider>();
    box->SetCenter({0.0f, 1.0f, 0.0f});
    box->SetSize({3.0f, 2.0f, 3.0f});
    e.SetLayer(0);
}

// modes, level and selection

void ConstructDesignSceneModule::SetCurrentMode(ConstructMode mode) {
    if (mode == currentMode) return;
    currentMode = mode;
    State(entity().world()).onCurrentModeChanged.Invoke(mode);
    // Forgets a half-marked box, so a corner set while building cannot become the corner of a box
    // to delete. Listeners of the mode event run before this and still see the old corner. Setting
    // the present mode again returns early and keeps the corner.
    batchPos.clear();
}

void ConstructDesignSceneModule::ChangeMode() {
    // Swaps building and deleting and keeps the batch setting; ChangeBatchMode does the reverse.
    switch (currentMode) {
        case ConstructMode::BuildMode: SetCurrentMode(ConstructMode::DeleteMode); break;
        case ConstructMode::DeleteMode: SetCurrentMode(ConstructMode::BuildMode); break;
        case ConstructMode::BuildMode_Batch: SetCurrentMode(ConstructMode::DeleteMode_Batch); break;
        case ConstructMode::DeleteMode_Batch: SetCurrentMode(ConstructMode::BuildMode_Batch); break;
    }
}

void ConstructDesignSceneModule::ChangeBatchMode() {
    switch (currentMode) {
        case ConstructMode::BuildMode: SetCurrentMode(ConstructMode::BuildMode_Batch); break;
        case ConstructMode::BuildMode_Batch: SetCurrentMode(ConstructMode::BuildMode); break;
        case ConstructMode::DeleteMode: SetCurrentMode(ConstructMode::DeleteMode_Batch); break;
        case ConstructMode::DeleteMode_Batch: SetCurrentMode(ConstructMode::DeleteMode); break;
    }
}

void ConstructDesignSceneModule::SetCurrentLevelIndex(int level) {
    // Out-of-range levels are clamped, not refused: -1 becomes 0, and BoundY_Count becomes the top
    // level, BoundY_Count - 1.
    currentLevelIndex = std::clamp(level, 0, BoundY_Count - 1);
    if (designCamTarget) {
        engine::Vector3 p = designCamTarget->localPosition();
        p.y = static_cast<float>(RECT_HEIGHT * currentLevelIndex);
        designCamTarget->SetLocalPosition(p);
    }
    for (const auto& h : dicXYButtons)
        if (ConstructRectButton* btn = h.get()) btn->UpdateLevel(currentLevelIndex);
    // Which buttons are hidden depends on the cells occupied at the current level, so visibility
    // is worked out again after the level changes.
    UpdateBound();
    State(entity().world()).onYLevelChanged.Invoke();
}

void ConstructDesignSceneModule::MoveUpLevel() {
    if (currentLevelIndex < BoundY_Count - 1) SetCurrentLevelIndex(currentLevelIndex + 1);
}

void ConstructDesignSceneModule::MoveDownLevel() {
    if (currentLevelIndex > 0) SetCurrentLevelIndex(currentLevelIndex - 1);
}

void ConstructDesignSceneModule::SetCurrentTypeID(const std::string& typeID) {
    currentTypeID = typeID;
    State(entity().world()).onCurrentTypeIDChanged.Invoke(currentTypeID);
}

// rules

bool ConstructDesignSceneModule::IsUniqueObject(std::string_view typeID) {
    // The id is reduced to its raw id first, so every rotation of an object shares the template's
    // flag. An id without a template is not unique.
    const ConstructObject* tmpl = RawTemplate(GetRawID(typeID));
    return tmpl && tmpl->isUnique;
}

bool ConstructDesignSceneModule::IfSceneHasObject(std::string_view typeID) const {
    const ConstructRoot* root = targetRoot.get();
    const ConstructRoot::ObjectList* list = root ? root->ObjectsOf(typeID) : nullptr;
    // The list can hold handles of destroyed objects; only a live one counts.
    return list && std::any_of(list->begin(), list->end(), [](const auto& h) { return static_cast<bool>(h); });
}

std::vector<XYZPos> ConstructDesignSceneModule::CellsOf(const XYZPos& pos, const std::string& typeID) {
    // The object's own cell always comes first, and is the only one when the template is unknown.
    std::vector<XYZPos> cells{pos};
    ConstructObject* tmpl = RawTemplate(GetRawID(typeID));
    if (!tmpl) return cells;
    const int rotation = GetRawIDAndRotationByTypeID(typeID).second;
    const engine::Quaternion turn =
        engine::Quaternion::Euler(0.0f, static_cast<float>(((rotation % 4) + 4) % 4) * 90.0f, 0.0f);
    for (const auto& part : tmpl->extraCompositeTrans) {
        if (!part) continue;
        // The part's place in the object's own axes, turned as the built
        // object will be, then the object's own rule: nudged outwards and
        // truncated to cells.
        engine::Vector3 d = turn * tmpl->transform().InverseTransformPoint(part->position());
        // Truncation cuts towards zero, so a part meant to be one cell away but computed as 0.9999
        // cells would fall back into the object's own cell. The small push outwards carries it
        // over the edge.
        d = d + d.normalized() * 0.1f;
        const XYZPos cell = pos + XYZPos{static_cast<int>(std::trunc(d.x / RECT_WIDTH)),
                                         static_cast<int>(std::trunc(d.y / RECT_HEIGHT)),
                                         static_cast<int>(std::trunc(d.z / RECT_WIDTH))};
        // Several parts may fall into one cell, which is listed once.
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
    return cells;
}

bool ConstructDesignSceneModule::IfInEditableBound(const XYZPos& pos) const {
    // The upper limits are exclusive. Height is limited by BoundY_Count alone, while x and z
    // follow the editable area that UpdateBound derives from the exit.
    return pos.x >= 0 && pos.x < editableBound.x && pos.y >= 0 && pos.y < BoundY_Count && pos.z >= 0 &&
           pos.z < editableBound.z;
}

bool ConstructDesignSceneModule::IfCanPutObj(const XYZPos& pos) const {
    // Reads the scenePoses copy, not the root, so the answer is only as fresh as the last update
    // of that list.
    return IfInEditableBound(pos) && std::find(scenePoses.begin(), scenePoses.end(), pos) == scenePoses.end();
}

bool ConstructDesignSceneModule::CheckIfCanBuildObject(const XYZPos& pos, const std::string& typeID,
                                                       bool showAlertView) {
    // Uniqueness is tested before space, so a second unique object gets its own message even where
    // the cell is taken too. One bad cell refuses the whole object, and at most one alert is
    // shown.
    if (IsUniqueObject(typeID) && IfSceneHasObject(typeID)) {
        if (showAlertView) ShowAlert(MSG_UNIQUE_OBJECT);
        return false;
    }
    for (const XYZPos& cell : CellsOf(pos, typeID)) {
        if (!IfCanPutObj(cell)) {
            if (showAlertView) ShowAlert(MSG_CANNOT_PUT);
            return false;
        }
    }
    return true;
}

bool ConstructDesignSceneModule::IsExitableButton(const ConstructRectButton& btn) const {
    // An exit belongs on the rim of the built area, but not on the side x = 0. With a bound of 5
    // by 4, cells with x from 4 or z from 3 qualify, as does z = 0 for x above 0; x = 2, z = 1
    // does not.
    if (btn.pos.x == 0) return false;
    if (btn.pos.z == 0) return true;
    const XZPos bound = BoundXZ_Count();
    return btn.pos.x >= bound.x - 1 || btn.pos.z >= bound.z - 1;
}

// building and deleting

ConstructObject* ConstructDesignSceneModule::BuildObject(const XYZPos& pos, const std::string& typeID,
                                                         bool batchAction) {
    ConstructObject* co = BuildObjectInRoot(typeID, pos, batchAction);
    // In a batch the occupied cells and bounds are left stale to avoid a refresh per object; the
    // caller must run both updates when it is done. DeleteObj follows the same rule.
    if (!batchAction) UpdateOccupiedPosAndBound();
    return co;
}

void ConstructDesignSceneModule::DeleteObj(ConstructObject& co, bool batchAction) {
    DeleteObjectOutRoot(co, batchAction);
    if (!batchAction) UpdateOccupiedPosAndBound();
}

ConstructObject* ConstructDesignSceneModule::ObjectAtPos(const XYZPos& pos) const {
    const ConstructRoot* root = targetRoot.get();
    if (!root) return nullptr;
    for (ConstructObject* co : root->AllObjects())
        if (std::find(co->Poses.begin(), co->Poses.end(), pos) != co->Poses.end()) return co;
    return nullptr;
}

ConstructObject* ConstructDesignSceneModule::DeleteObjAtPos(const XYZPos& pos) {
    ConstructObject* co = ObjectAtPos(pos);
    // Deletes as a batch action, so the caller has to refresh the occupied cells and bounds
    // afterwards.
    if (co) DeleteObj(*co, true);
    return co;
}

void ConstructDesignSceneModule::UpdateOccupiedPosesPool() {
    scenePoses.clear();
    if (const ConstructRoot* root = targetRoot.get())
        for (const ConstructObject* co : root->AllObjects())
            scenePoses.insert(scenePoses.end(), co->Poses.begin(), co->Poses.end());
}

XZPos ConstructDesignSceneModule::BoundXZ_Count() const {
    const ConstructRoot* root = targetRoot.get();
    // Without a root the bound is the smallest possible, the same as for an empty map.
    return root ? root->boundXZ : XZPos{1, 1};
}

void ConstructDesignSceneModule::SetBoundXZ_Count(const XZPos& bound) {
    if (ConstructRoot* root = targetRoot.get()) root->boundXZ = bound;
}

void ConstructDesignSceneModule::UpdateBound() {
    int mx = 0, mz = 0;
    for (const XYZPos& p : scenePoses) {
        mx = std::max(mx, p.x);
        mz = std::max(mz, p.z);
    }
    // Cells count from 0, so the size is the highest index plus one: a farthest x of 4 and z of 2
    // give 5 by 3. An empty map gives 1 by 1.
    const XZPos bound{mx + 1, mz + 1};
    SetBoundXZ_Count(bound);

    // Starts from the full grid on each call, so removing the exit opens the whole area again.
    editableBound = {MAX_X_COUNT, MAX_Z_COUNT};
    const ConstructRoot* root = targetRoot.get();
    const ConstructRoot::ObjectList* exits = root ? root->ObjectsOf(EXIT_ID) : nullptr;
    const ConstructObject* exit = nullptr;
    if (exits)
        for (const auto& h : *exits)
            if ((exit = h.get())) break;
    if (exit) {
        const int ex = exit->pos.x, ez = exit->pos.z;
        // Keeps the map from growing past its exit. An exit on the far x side caps x: at x = 6
        // with a bound of 7, x stays below 7. This test comes first, so it also decides for a
        // corner. An exit on z = 0 caps nothing, one on the far z side caps z, and one that is on
        // none of these sides caps x.
        if (ex + 1 >= bound.x) editableBound = {std::min(ex + 1, MAX_X_COUNT), MAX_Z_COUNT};
        else if (ez == 0) editableBound = {MAX_X_COUNT, MAX_Z_COUNT};
        else if (ez + 1 >= bound.z) editableBound = {MAX_X_COUNT, std::min(ez + 1, MAX_Z_COUNT)};
        else editableBound = {std::min(ex + 1, MAX_X_COUNT), MAX_Z_COUNT};
    }

    // The limit is in world units, cells times cell size, so the view can travel over the editable
    // area and no further.
    if (SwipePinchController* swipe = swipeObject.get())
        swipe->SetMoveLimitMax({static_cast<float>(RECT_WIDTH * editableBound.x),
                                static_cast<float>(RECT_HEIGHT * BoundY_Count),
                                static_cast<float>(RECT_WIDTH * editableBound.z)});

    for (const auto& h : dicXYButtons) {
        ConstructRectButton* btn = h.get();
        if (!btn) continue;
        // The level comes from the editor, not from the button, so visibility does not depend on
        // the button's own record of its height.
        const XYZPos cell{btn->pos.x, currentLevelIndex, btn->pos.z};
        const bool hidden = btn->pos.x >= editableBound.x || btn->pos.z >= editableBound.z ||
                            std::find(scenePoses.begin(), scenePoses.end(), cell) != scenePoses.end();
        btn->entity().SetActive(!hidden);
    }
    State(entity().world()).onUpdateObjectBound.Invoke();
}

void ConstructDesignSceneModule::UpdateOccupiedPosAndBound() {
    UpdateOccupiedPosesPool();
    UpdateBound();
}

bool ConstructDesignSceneModule::ThisFrameActioned() {
    const int64_t frame = entity().world().time().frameCount;
    // Asking also claims the frame: the first call in a frame returns false and any later one
    // returns true. The claim holds even if the first caller then decides to do nothing, so this
    // must be asked once per action.
    const bool actioned = processActionFrame == frame;
    processActionFrame = frame;
    return actioned;
}

ConstructRectButton* ConstructDesignSceneModule::Button(int x, int z) const {
    // Both coordinates are checked because a bad x alone could still give a valid index in a
    // neighbouring row.
    if (x < 0 || x >= MAX_X_COUNT || z < 0 || z >= MAX_Z_COUNT) return nullptr;
    const size_t i = static_cast<size_t>(x + MAX_X_COUNT * z);
    return i < dicXYButtons.size() ? dicXYButtons[i].get() : nullptr;
}

std::vector<std::string> ConstructDesignSceneModule::CatalogueOrder() {
    std::vector<std::string> order;
    for (const std::string& path : rawObjTemplates) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
        if (!tmpl) continue;
        std::string rawID = tmpl->root().value("name", tmpl->name());
        // Keeps the order of the template list, dropping repeats and ids for which no raw template
        // is found.
        if (RawTemplate(rawID) && std::find(order.begin(), order.end(), rawID) == order.end())
            order.push_back(std::move(rawID));
    }
    return order;
}

// the player's actions

void ConstructDesignSceneModule::CreateObj_OnButtonClick(ConstructRectButton& btn) {
    if (ThisFrameActioned()) return;
    const XYZPos p{btn.pos.x, currentLevelIndex, btn.pos.z};
    // Copied, because building raises events and a handler could change the selection before the
    // undo step is recorded.
    const std::string typeID = currentTypeID;
    switch (currentMode) {
        case ConstructMode::DeleteMode:
        case ConstructMode::DeleteMode_Batch: return;
        case ConstructMode::BuildMode:
        case ConstructMode::BuildMode_Batch: break;
    }
    // A unique object can exist only once, so in batch mode too it is built singly, without
    // touching the marked corner.
    if (currentMode == ConstructMode::BuildMode || IsUniqueObject(typeID)) {
        if (!CheckIfCanBuildObject(p, typeID, true)) return;
        // The step is recorded only when something was built, so undo has a real object to remove.
        if (BuildObject(p, typeID, false)) AddSimpleUndoRedoAction(UnDoReDoMode::BuildMode, p, typeID);
        return;
    }
    if (batchPos.empty()) {
        // The first corner is built at once; a multi-cell object must fit
        // there like any other.
        if (!CheckIfCanBuildObject(p, typeID, true)) return;
        batchPos.push_back(p);
        if (BuildObject(p, typeID, false)) AddSimpleUndoRedoAction(UnDoReDoMode::BuildMode, p, typeID);
        return;
    }
    if (batchPos.size() >= 2) return;
    batchPos.push_back(p);
    BuildBox(typeID);
}

void ConstructDesignSceneModule::BuildBox(const std::string& typeID) {
    // Needs both corners in batchPos. They may be clicked in any order and on different levels:
    // (4, 0, 1) and (2, 1, 3) give x 2 to 4, y 0 to 1 and z 1 to 3, which is 18 cells.
    const XYZPos a = batchPos[0], b = batchPos[1];
    const XYZPos lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const XYZPos hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    std::unique_ptr<UnDoReDo> step = FetchAUnDoReDo(UnDoReDoMode::BuildMode);
    // The cells are checked against the map as it stood before the box, plus
    // the cells of what the box has built so far, so that objects of
    // several cells built by one box cannot overlap each other.
    for (int y = lo.y; y <= hi.y; ++y) {
        for (int z = lo.z; z <= hi.z; ++z) {
            for (int x = lo.x; x <= hi.x; ++x) {
                const XYZPos cell{x, y, z};
                // Cells that are taken or out of bounds are skipped without an alert. The first
                // corner is normally among them: it was built by the first click and has an undo
                // step of its own.
                if (!CheckIfCanBuildObject(cell, typeID, false)) continue;
                ConstructObject* co = BuildObject(cell, typeID, true);
                if (!co) continue;
                scenePoses.insert(scenePoses.end(), co->Poses.begin(), co->Poses.end());
                // Only what was really built is recorded, so undoing the box leaves alone the
                // objects that stood there before.
                step->infoList.push_back({cell, typeID, std::nullopt});
            }
        }
    }
    OnBatchBuildFinshed();
    // Replaces the list extended during the loop with one read from the root, then derives the
    // bounds from it.
    UpdateOccupiedPosesPool();
    UpdateBound();
    batchPos.clear();
    AddUndoRedoAction(std::move(step));
}

void ConstructDesignSceneModule::DeleteBox() {
    const XYZPos a = batchPos[0], b = batchPos[1];
    const XYZPos lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const XYZPos hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    std::unique_ptr<UnDoReDo> step = FetchAUnDoReDo(UnDoReDoMode::DeleteMode);
    for (int y = lo.y; y <= hi.y; ++y) {
        for (int z = lo.z; z <= hi.z; ++z) {
            for (int x = lo.x; x <= hi.x; ++x) {
                // Searches the root's objects, not scenePoses, so an object of several cells is
                // recorded and deleted at the first of its cells the loop meets and is not found
                // again.
                ConstructObject* co = ObjectAtPos({x, y, z});
                if (!co) continue;
                // Everything undo needs is taken while the object still exists. Its own position
                // is stored, which for a large object may lie outside the box.
                UnDoReDoInfo info{co->pos, co->TypeID, std::nullopt};
                info.KeepDataOf(*co, BoundXZ_Count());
                DeleteObj(*co, true);
                step->infoList.push_back(std::move(info));
            }
        }
    }
    batchPos.clear();
    OnBatchDeleteFinished();
    AddUndoRedoAction(std::move(step));
    UpdateOccupiedPosesPool();
    UpdateBound();
}

void ConstructDesignSceneModule::Delete_ByTap(const touch::Gesture& gesture) {
    if (ThisFrameActioned()) return;
    // A tap on the interface must not reach an object behind it.
    if (TTool::IfHitUI(gesture.position, true)) return;
    const engine::RaycastHit hit = TTool::GetWorldHitByScreenPoint(gesture.position, true);
    engine::Collider* collider = hit.collider.get();
    // The collider that was hit may sit on a child, so the object is looked for upwards from it.
    ConstructObject* co = collider ? collider->entity().GetComponentInParent<ConstructObject>() : nullptr;
    if (co) TapObject(*co);
}

void ConstructDesignSceneModule::TapObject(ConstructObject& tapped) {
    ConstructObject* co = &tapped;
    const auto deleteOne = [this](ConstructObject& target) {
        // Position and type are copied and the undo step is written before the deletion, since
        // afterwards the object can no longer be read.
        const XYZPos cell = target.pos;
        const std::string typeID = target.TypeID;
        AddSimpleUndoRedoAction(UnDoReDoMode::DeleteMode, cell, typeID, &target);
        DeleteObj(target, false);
    };
    switch (currentMode) {
        case ConstructMode::DeleteMode_Batch:
            if (batchPos.empty()) {
                // The first tap marks the object's cell as a corner and deletes the object at
                // once, as its own undo step. The second tap marks the opposite corner, and
                // DeleteBox clears both.
                batchPos.push_back(co->pos);
                deleteOne(*co);
            } else if (batchPos.size() == 1) {
                batchPos.push_back(co->pos);
                DeleteBox();
            }
            break;
        case ConstructMode::DeleteMode: deleteOne(*co); break;
        case ConstructMode::BuildMode:
            // An object that opens its own editing takes the tap. Otherwise a tap in build mode
            // removes it only if its type id, which includes the rotation, is the selected one and
            // it stands on the current level, so other objects are not deleted by mistake.
            if (co->OpenEdit()) break;
            if (co->TypeID == currentTypeID && co->pos.y == currentLevelIndex) deleteOne(*co);
            break;
        case ConstructMode::BuildMode_Batch: break;
    }
}

// undo and redo

std::unique_ptr<UnDoReDo> ConstructDesignSceneModule::FetchAUnDoReDo(UnDoReDoMode mode) {
    std::unique_ptr<UnDoReDo> step;
    if (!redoUndoRecycleList.empty()) {
        step = std::move(redoUndoRecycleList.back());
        redoUndoRecycleList.pop_back();
        // A recycled step still holds the entries of its former use, which would be replayed along
        // with the new ones.
        step->infoList.clear();
    } else {
        step = std::make_unique<UnDoReDo>();
    }
    step->mode = mode;
    return step;
}

void ConstructDesignSceneModule::AddSimpleUndoRedoAction(UnDoReDoMode mode, const XYZPos& pos,
                                                         const std::string& typeID, ConstructObject* deleted) {
    std::unique_ptr<UnDoReDo> step = FetchAUnDoReDo(mode);
    UnDoReDoInfo info{pos, typeID, std::nullopt};
    // A built object can be made again from its position and type; a deleted one may carry
    // settings, so these are kept as well.
    if (deleted) info.KeepDataOf(*deleted, BoundXZ_Count());
    step->infoList.push_back(std::move(info));
    AddUndoRedoAction(std::move(step));
}

void ConstructDesignSceneModule::AddUndoRedoAction(std::unique_ptr<UnDoReDo> step) {
    // The redo tail goes first, newest first; only then is the oldest step
    // trimmed, so a full history that was undone to its start never moves
    // the cursor below it.
    while (static_cast<int>(undoRedoList.size()) > undoRedoIndex + 1) {
        redoUndoRecycleList.push_back(std::move(undoRedoList.back()));
        undoRedoList.pop_back();
    }
    if (static_cast<int>(undoRedoList.size()) >= UNDO_REDO_LIMIT_COUNT) {
        redoUndoRecycleList.push_back(std::move(undoRedoList.front()));
        undoRedoList.erase(undoRedoList.begin());
        // Removing the front shifts every step down by one, so the cursor moves with them.
        --undoRedoIndex;
    }
    undoRedoList.push_back(std::move(step));
    ++undoRedoIndex;
    assert(undoRedoIndex == static_cast<int>(undoRedoList.size()) - 1);
}

void ConstructDesignSceneModule::UnDo() {
    if (undoRedoIndex < 0) return;
    undoRedoList[static_cast<size_t>(undoRedoIndex)]->UnDo(*this);
    // The undone step stays in the list for ReDo until a new action cuts it off.
    --undoRedoIndex;
    // Steps change objects through the module without a final refresh, so it is done here once for
    // the whole step; ReDo does the same.
    UpdateOccupiedPosesPool();
    UpdateBound();
}

void ConstructDesignSceneModule::ReDo() {
    if (undoRedoIndex + 1 >= static_cast<int>(undoRedoList.size())) return;
    // The cursor moves first, because the step to repeat is the one after the last in effect.
    ++undoRedoIndex;
    undoRedoList[static_cast<size_t>(undoRedoIndex)]->ReDo(*this);
    UpdateOccupiedPosesPool();
    UpdateBound();
}

// saving and testing

std::string ConstructDesignSceneModule::SaveKey_SinglePlay() { return ConstructPath::SaveKey_SinglePlay(); }
std::string ConstructDesignSceneModule::SaveKey_PVE() { return ConstructPath::SaveKey_PVE(); }
std::string ConstructDesignSceneModule::SaveKey_PVP() { return ConstructPath::SaveKey_PVP(); }

std::string ConstructDesignSceneModule::SaveKeyByCurrentMode() const {
    // The key follows the map mode, so changing the mode changes which stored map is compared,
    // tested and overwritten.
    return ConstructPath::SaveKeyByMode(CurrentMapMode());
}

void ConstructDesignSceneModule::SaveMapData() {
    const std::string text = GetMapJson();
    if (const auto& log = DLog()) log->L(text);
    LocalDBCtrl::SetString(SaveKeyByCurrentMode(), text);
    // A saved map is on disk at once, not only when the app quits.
    LocalDBCtrl::Save();
    // The stored text now comes from this map, so the warning about an unreadable record no longer
    // applies.
    storedMapUnreadable_ = false;
    State(entity().world()).onMapSaved.Invoke(text);
}

bool ConstructDesignSceneModule::IfSceneModified() {
    if (storedMapUnreadable_) return true;
    const std::string key = SaveKeyByCurrentMode();
    const std::string stored = LocalDBCtrl::HasKey(key) ? LocalDBCtrl::GetString(key) : std::string();
    // Compares the serialized texts by digest, so a stored map that differs only in its formatting
    // also counts as modified.
    return STool::GetMD5(GetMapJson()) != STool::GetMD5(stored);
}

void ConstructDesignSceneModule::EnterTestScene() {
    const std::string key = SaveKeyByCurrentMode();
    if (!LocalDBCtrl::HasKey(key)) return ShowAlert(MSG_NOTHING_SAVED);
    // The test uses the stored record, not the objects on screen, so the two must agree before
    // going on. The checks run from nothing saved, through unsaved changes and an unreadable
    // record, to a map that is not ready, and each one stops with its own message.
    if (IfSceneModified()) return ShowAlert(MSG_NOT_SAVED);
    const ConstructMapReadResult read = ConstructMapData::Read(LocalDBCtrl::GetString(key));
    if (!read.record) return ShowAlert(MSG_STORED_MAP_UNREADABLE);
    const ConstructMapData& record = *read.record;
    const auto [ready, message] = record.CheckIfReady();
    if (!ready) return ShowAlert(message);
    std::string_view text;
    switch (record.mode) {
        case ConstructGameMode::SinglePlay: text = MSG_TEST_SINGLE_PLAY; break;
        case ConstructGameMode::PVE: text = MSG_TEST_PVE; break;
        case ConstructGameMode::PVP:
            // For PVP maps 2 selects the occupy text and 1 the team text; any other value gets the
            // free one.
            text = record.modeExtraInfo == 2   ? MSG_TEST_PVP_OCCUPY
                   : record.modeExtraInfo == 1 ? MSG_TEST_PVP_TEAM
                                               : MSG_TEST_PVP_FREE;
            break;
    }
    // The callback ignores its bool, so either value leads to the test scene.
    AlertView::ShowAlertView(std::string(text), {this, [this](bool) { GoToTestScene(); }},
                             engine::TextAnchor::MiddleCenter);
}

void ConstructDesignSceneModule::GoToTestScene() { BaseSceneController::GoToScene(std::string(TEST_SCENE)); }

void ConstructDesignSceneModule::ShowAlert(std::string_view text) {
    AlertView::ShowAlertView(std::string(text), ViewCallback<bool>{}, engine::TextAnchor::MiddleCenter);
}

void RegisterConstructDesignSceneModuleTypes() {
    auto type = engine::ComponentRegistry::Register<ConstructDesignSceneModule>("ConstructDesignSceneModule");
    // The shared module fields and the four of this class are registered on the same type; a new
    // member that scene data should set has to be added to this list.
    RegisterConstructModuleFields(type)
        .Field("canvas3D", &ConstructDesignSceneModule::canvas3D)
        .Field("buttonTemplate", &ConstructDesignSceneModule::buttonTemplate)
        .Field("designCamTarget", &ConstructDesignSceneModule::designCamTarget)
        .Field("swipeObject", &ConstructDesignSceneModule::swipeObject);
}

}  // namespace game
