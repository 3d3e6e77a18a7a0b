#pragma once
// The editor's map builder in the scene "ConstructScene": the player builds
// a custom map on a grid of 24 x 24 cells and 16 levels, one level at a
// time. It owns the grid buttons, the tool mode (build or delete, one cell
// or a box), the current level and the selected type id; it applies the
// placement rules, records every change for undo and redo, keeps the
// editable area and the map bound up to date, saves the map record under the
// map mode's local key and starts a test play.
//
// Placement: every cell an object would cover (its own and those of its
// extra parts, turned with it) must be free and inside the editable area,
// so objects never overlap and a delete or an undo always finds the object
// that stands on a cell.
//
// One per world; its events and the map mode are the world's.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "combat/construct/BaseConstructModule.h"
#include "combat/construct/ConstructMapData.h"
#include "combat/construct/ConstructPath.h"
#include "combat/construct/XYZPos.h"
#include "editor/construct/UnDoReDo.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "touch/Gesture.h"

namespace engine {
class Canvas;
class Transform;
class World;
}  // namespace engine

namespace game {

class ConstructObject;
class ConstructRectButton;
class SwipePinchController;

enum class ConstructMode : int {
    BuildMode = 0,
    DeleteMode = 1,
    BuildMode_Batch = 2,
    DeleteMode_Batch = 3,
};

class ConstructDesignSceneModule : public BaseConstructModule {
public:
    static constexpr int UNDO_REDO_LIMIT_COUNT = 40;
    static constexpr int GRID_BUTTON_COUNT = MAX_X_COUNT * MAX_Z_COUNT;  // 576, one per column (x, z)

    // the alerts
    static constexpr std::string_view MSG_UNIQUE_OBJECT = "该物体仅能放置一个，请先删除后再进行放置";
    static constexpr std::string_view MSG_CANNOT_PUT = "选中物体占用多个空间，当前位置无法存放";
    static constexpr std::string_view MSG_NOTHING_SAVED = "当前尚未保存任何地图数据，请先保存";
    static constexpr std::string_view MSG_NOT_SAVED = "当前场景未保存，请先保存后进行测试";
    static constexpr std::string_view MSG_TEST_SINGLE_PLAY = "单人闯关模式，点击确定进入测试";
    static constexpr std::string_view MSG_TEST_PVE = "组队闯关模式，点击确定进入测试";
    static constexpr std::string_view MSG_TEST_PVP_FREE = "当前为联机对战乱斗模式";
    static constexpr std::string_view MSG_TEST_PVP_TEAM = "当前为联机对战团队战模式";
    static constexpr std::string_view MSG_TEST_PVP_OCCUPY = "当前为联机对战占点模式";
    // Shown when the stored map cannot be read: the editor opens empty and
    // the stored text stays until the player saves over it.
    static constexpr std::string_view MSG_STORED_MAP_UNREADABLE = "已保存的地图无法读取，保存将覆盖原有地图";
    static constexpr std::string_view TEST_SCENE = ConstructPath::TEST_SCENE;

    // the running editor of a world; none while no editor scene is open
    static ConstructDesignSceneModule* Instance();
    static ConstructDesignSceneModule* Instance(const engine::World& world);

    // class-wide events and settings of the world
    static engine::Event<ConstructMode>& onCurrentModeChanged(engine::World& world);
    static engine::Event<>& onYLevelChanged(engine::World& world);
    static engine::Event<>& onUpdateObjectBound(engine::World& world);
    static engine::Event<const std::string&>& onCurrentTypeIDChanged(engine::World& world);
    // The record text each save stores, and the record of the map rebuilt
    // from the store when the scene starts (what a person running the
    // editor headless is shown).
    static engine::Event<const std::string&>& onMapSaved(engine::World& world);
    static engine::Event<const std::string&>& onMapLoaded(engine::World& world);
    // The mode of the map being edited; SinglePlay unless set before the
    // scene opens.
    static ConstructGameMode& GameMode(engine::World& world);

    // scene data
    engine::Handle<engine::Canvas> canvas3D;  // holds the grid buttons
    std::string buttonTemplate;               // resource path of one grid button's template
    engine::Handle<engine::Transform> designCamTarget;
    engine::Handle<SwipePinchController> swipeObject;

    // state
    ConstructMode currentMode = ConstructMode::BuildMode;
    // x + MAX_X_COUNT * z -> the grid button of column (x, z)
    std::vector<engine::Handle<ConstructRectButton>> dicXYButtons;
    int currentLevelIndex = 0;
    std::vector<XYZPos> scenePoses;  // every occupied cell, all cells of multi-cell objects
    static constexpr int BoundY_Count = MAX_Y_COUNT;
    XZPos editableBound{MAX_X_COUNT, MAX_Z_COUNT};
    int64_t processActionFrame = -1;  // rendered frame of the last build or delete attempt
    std::string currentTypeID = std::string(ENTRANCE_ID);
    std::vector<XYZPos> batchPos;  // the box corners picked so far, at most 2

    // undo and redo: the history, oldest first; the cursor at the last done
    // step (-1 when nothing can be undone); steps out of the history kept
    // for reuse
    int undoRedoIndex = -1;
    std::vector<std::unique_ptr<UnDoReDo>> undoRedoList;
    std::vector<std::unique_ptr<UnDoReDo>> redoUndoRecycleList;

    // operations bound to the interface
    void ChangeMode();       // build <-> delete, keeping the box setting
    void ChangeBatchMode();  // one cell <-> box, keeping build or delete
    void MoveUpLevel();
    void MoveDownLevel();
    const std::string& CurrentTypeID() const { return currentTypeID; }
    void SetCurrentTypeID(const std::string& typeID);
    ConstructMode CurrentMode() const { return currentMode; }
    void SetCurrentMode(ConstructMode mode);
    void SetCurrentLevelIndex(int level);
    void UnDo();
    void ReDo();
    void SaveMapData();
    void EnterTestScene();
    bool IfSceneModified();

    // handlers
    void CreateObj_OnButtonClick(ConstructRectButton& btn);
    // Taps from the touch source wait for the end of the frame's updates:
    // the gestures are raised as the frame starts, before the interface
    // delivers the same finger's click to a grid button, and the click is
    // the one that acts.
    void Delete_ByTap(const touch::Gesture& gesture);
    // What a tap that hit the object does in the current tool mode (the
    // frame mark and the hit test are the caller's).
    void TapObject(ConstructObject& co);

    // rules
    // Whether the type id may be built on the cell; with alerts the refusal
    // is shown.
    bool CheckIfCanBuildObject(const XYZPos& pos, const std::string& typeID, bool showAlertView);
    bool IsUniqueObject(std::string_view typeID);
    bool IfSceneHasObject(std::string_view typeID) const;
    // Every cell the type id would cover on the cell: its own, then those of
    // the template's extra parts turned with it (as the object works them out).
    std::vector<XYZPos> CellsOf(const XYZPos& pos, const std::string& typeID);
    bool IfCanPutObj(const XYZPos& pos) const;
    bool IfInEditableBound(const XYZPos& pos) const;
    bool IsExitableButton(const ConstructRectButton& btn) const;

    // building and deleting
    // With batchAction the put-in hook waits for the batch's end and the
    // occupied cells and bound are left for the caller to refresh.
    ConstructObject* BuildObject(const XYZPos& pos, const std::string& typeID, bool batchAction);
    void DeleteObj(ConstructObject& co, bool batchAction);
    // The first object, in the root's type order, that covers the cell.
    ConstructObject* ObjectAtPos(const XYZPos& pos) const;
    // Takes that object out with the batch flag; the object, or null.
    ConstructObject* DeleteObjAtPos(const XYZPos& pos);
    void UpdateOccupiedPosesPool();
    void UpdateBound();
    void UpdateOccupiedPosAndBound();
    // Marks this rendered frame; true when an action already marked it.
    bool ThisFrameActioned();
    XZPos BoundXZ_Count() const;
    void SetBoundXZ_Count(const XZPos& bound);

    // undo history
    // A recycled step (its infos cleared) or a new one, with its mode set.
    std::unique_ptr<UnDoReDo> FetchAUnDoReDo(UnDoReDoMode mode);
    // A one-cell step; a deleted object's saved data, when it keeps data,
    // goes with the step.
    void AddSimpleUndoRedoAction(UnDoReDoMode mode, const XYZPos& pos, const std::string& typeID,
                                 ConstructObject* deleted = nullptr);
    // Drops the redo tail, trims the oldest step of a full history, appends.
    void AddUndoRedoAction(std::unique_ptr<UnDoReDo> step);

    // local keys ({0}: the app's version as an integer)
    std::string SaveKeyByCurrentMode() const;
    static std::string SaveKey_SinglePlay();
    static std::string SaveKey_PVE();
    static std::string SaveKey_PVP();
    void GoToTestScene();

    ConstructGameMode CurrentMapMode() const override;
    // onUpdateObjectBound of this module's world.
    engine::Event<>* UpdateObjectBoundEvent() override;
    // Whether the stored map could not be read when the scene started (it
    // counts as unsaved until the next save).
    bool storedMapUnreadable() const { return storedMapUnreadable_; }
    ConstructRectButton* Button(int x, int z) const;
    // The catalogue's raw ids in the order of its templates (the palette's order).
    std::vector<std::string> CatalogueOrder();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Strips a new copy to a bare model that taps can hit.
    void PrepareForNewInstance(engine::Entity& entity) override;

private:
    void MakeGridButtons();
    void LoadStoredMap();
    void BuildBox(const std::string& typeID);
    void DeleteBox();
    void ShowAlert(std::string_view text);
    bool storedMapUnreadable_ = false;
    engine::Subscription tapSub_, doubleTapSub_;
    std::vector<touch::Gesture> pendingTaps_;  // raised this frame, handled in LateUpdate
};

}  // namespace game
