/*
 * Keeps the editor's labels, palette and control buttons in line with the world's map builder.
 * Awake enters the controller in a per-world slot, through which palette buttons fetch their
 * images; Start then subscribes to mode and level changes, shows both once, indexes the images and
 * fills the palette. Most button operations just forward to the builder, looked up at each click
 * and skipped when the world has none. Turning the view goes to the camera rig instead, and
 * quitting may first ask whether to save.
 */
#include "editor/ui/ConstructUIController.h"

#include <cmath>

#include "combat/construct/ConstructObject.h"
#include "editor/construct/ConstructDesignSceneModule.h"
#include "editor/ui/ConstructObjUIButton.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/HomeSceneHooks.h"
#include "framework/tools/TTool.h"
#include "framework/ui/AlertView.h"
#include "presentation/camera/CameraController.h"

namespace game {
namespace {

using ControllerSlot = engine::WorldLocal<engine::Handle<ConstructUIController>, struct ConstructUIControllerTag>;

// The highlight is markup inside the string: the active tool's word is bold and blue, so switching
// modes replaces the whole text and leaves the label's own style alone.
constexpr const char* kBuildSelected = "<b><color=blue>建造</color></b>/删除";
constexpr const char* kDeleteSelected = "建造/<b><color=blue>删除</color></b>";
constexpr const char* kBatchOff = "批量模式";
constexpr const char* kBatchOn = "<b><color=blue>批量模式</color></b>";

bool OfferedIn(const ConstructObject& tmpl, ConstructGameMode mode) {
    switch (mode) {
        case ConstructGameMode::SinglePlay: return tmpl.singleMode;
        case ConstructGameMode::PVE: return tmpl.pveMode;
        case ConstructGameMode::PVP: return tmpl.pvpMode;
    }
    // Reached only by a value outside the enumeration, which offers nothing.
    return false;
}

}  // namespace

// Returns null both when no controller ever woke in this world and when the last one has been
// destroyed.
ConstructUIController* ConstructUIController::Instance(const engine::World& world) {
    const auto* slot = ControllerSlot::Find(world);
    return slot ? slot->get() : nullptr;
}

// Batch mode makes no difference here: both delete modes highlight the delete half, and everything
// else counts as building.
std::string ConstructUIController::BuildDeleteText(ConstructMode mode) {
    return mode == ConstructMode::DeleteMode || mode == ConstructMode::DeleteMode_Batch ? kDeleteSelected
                                                                                        : kBuildSelected;
}

std::string ConstructUIController::BatchModeText(ConstructMode mode) {
    return mode == ConstructMode::BuildMode_Batch || mode == ConstructMode::DeleteMode_Batch ? kBatchOn : kBatchOff;
}

engine::Sprite* ConstructUIController::Sprite(std::string_view name) const {
    // The map's transparent comparator lets a string_view be searched for without building a
    // string.
    const auto it = DicSprites.find(name);
    return it == DicSprites.end() ? nullptr : it->second;
}

void ConstructUIController::Awake() { ControllerSlot::In(entity().world()) = this; }

void ConstructUIController::Start() {
    engine::World& world = entity().world();
    modeSub_ = ConstructDesignSceneModule::onCurrentModeChanged(world).Subscribe([this](ConstructMode) { ShowMode(); });
    levelSub_ = ConstructDesignSceneModule::onYLevelChanged(world).Subscribe([this] { ShowLevel(); });
    // The events tell of later changes only, so the labels are filled once by hand.
    ShowMode();
    ShowLevel();
    // Must come before BuildPalette, whose buttons look their images up in this map while being
    // set up. Of two images with the same name the later one stays.
    for (engine::Sprite* s : btnSprites)
        if (s) DicSprites[s->name()] = s;
    BuildPalette();
}

void ConstructUIController::OnDestroy() {
    modeSub_ = {};
    levelSub_ = {};
    auto* slot = ControllerSlot::Find(entity().world());
    // Clears the slot only while it still names this controller, so one that has since taken the
    // slot is not dropped.
    if (slot && slot->get() == this) *slot = nullptr;
}

void ConstructUIController::ShowMode() {
    const ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world());
    // Without a map builder the labels show plain build mode, and ShowLevel likewise shows the
    // first level.
    const ConstructMode mode = editor ? editor->CurrentMode() : ConstructMode::BuildMode;
    if (engine::Text* t = buildDeleteText.get()) t->SetText(BuildDeleteText(mode));
    if (engine::Text* t = batchModeText.get()) t->SetText(BatchModeText(mode));
}

void ConstructUIController::ShowLevel() {
    const ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world());
    const int level = editor ? editor->currentLevelIndex : 0;
    // Levels count from 0 inside and from 1 on screen, so index 0 reads "1/16" and index 15
    // "16/16".
    if (engine::Text* t = levelText.get()) t->SetText(std::to_string(level + 1) + "/" + std::to_string(LEVEL_COUNT));
}

void ConstructUIController::BuildPalette() {
    ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world());
    // The first button is the pattern for the others, so an empty list leaves nothing to copy.
    if (!editor || uibuttons.empty()) return;
    const ConstructGameMode mode = ConstructDesignSceneModule::GameMode(entity().world());
    std::vector<std::string> offered;
    // Walking the catalogue's own order keeps the palette in that order after the filter. An id
    // without a template is passed over.
    for (const std::string& rawID : editor->CatalogueOrder())
        if (const ConstructObject* tmpl = editor->RawTemplate(rawID); tmpl && OfferedIn(*tmpl, mode))
            offered.push_back(rawID);
    // The list is fitted to the number of offered templates before the buttons are set up, because
    // the loop below pairs button i with offered id i.
    TTool::RegularList(uibuttons, static_cast<int>(offered.size()));
    // Bounded by both sizes, so a list shorter than asked for is never read past its end.
    for (size_t i = 0; i < offered.size() && i < uibuttons.size(); ++i)
        if (ConstructObjUIButton* btn = uibuttons[i].get()) btn->InitByRawTypeID(offered[i]);
}

// buttons

void ConstructUIController::ButtonAPI_ChangeMode() {
    if (auto* editor = ConstructDesignSceneModule::Instance(entity().world())) editor->ChangeMode();
}

void ConstructUIController::ButtonAPI_SetBatchMode() {
    if (auto* editor = ConstructDesignSceneModule::Instance(entity().world())) editor->ChangeBatchMode();
}

void ConstructUIController::ButtonAPI_Undo() {
    if (auto* editor = ConstructDesignSceneModule::Instance(entity().world())) editor->UnDo();
}

void ConstructUIController::ButtonAPI_Redo() {
    if (auto* editor = ConstructDesignSceneModule::Instance(entity().world())) editor->ReDo();
}

// Goes to a multiple of 90 instead of simply adding 90, so a view caught between two stops lines
// up again: from 0 the target is 90, and from 45 it is trunc(1.5) * 90 = 90 as well.
float ConstructUIController::TurnLeftYaw(float y) { return std::trunc((y + 90.0f) / 90.0f) * 90.0f; }
// From 90 the target is 0, and from 45 it is trunc(-0.5) * 90 = 0. From 0 it is -90; the result is
// not wrapped into 0..360.
float ConstructUIController::TurnRightYaw(float y) { return std::trunc((y - 90.0f) / 90.0f) * 90.0f; }

void ConstructUIController::TurnView(bool left) {
    CameraController* rig = CameraController::instance(entity().world());
    engine::Transform* root = rig ? rig->RootTrans() : nullptr;
    if (!root) return;
    const engine::Vector3 e = root->localEulerAngles();
    // Only the yaw changes; pitch and roll are passed back as they were read.
    rig->RootGoToRotation({e.x, left ? TurnLeftYaw(e.y) : TurnRightYaw(e.y), e.z});
}

void ConstructUIController::ButtonAPI_ViewTurnLeft() { TurnView(true); }
void ConstructUIController::ButtonAPI_ViewTurnRight() { TurnView(false); }

void ConstructUIController::ButtonAPI_QuitConstructScene() {
    // Set ahead of the branch so that both ways out, at once or after the query, reach the home
    // scene with the same request.
    HomeSceneHooks::SetWaitMode(entity().world(), HomeWaitRequest::SelectGameMode);
    ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(entity().world());
    if (!editor || !editor->IfSceneModified()) {
        BaseSceneController::GoToScene(std::string(HOME_SCENE));
        return;
    }
    // The answer arrives later, when the builder may be gone, so the callback holds a handle and
    // tests it before saving.
    const engine::Handle<ConstructDesignSceneModule> target(editor);
    AlertView::ShowQueryView(std::string(MSG_QUIT_QUERY), {this, [target](bool yes) {
                                                               // Either answer leaves the editor; no only skips the
                                                               // save. Saving comes first because the builder
                                                               // belongs to the scene being left.
                                                               if (yes && target) target->SaveMapData();
                                                               BaseSceneController::GoToScene(std::string(HOME_SCENE));
                                                           }});
}

void GoToConstructScene::OnClick() { BaseSceneController::GoToScene(std::string(CONSTRUCT_SCENE)); }

void RegisterConstructUIControllerTypes() {
    engine::ComponentRegistry::Register<ConstructUIController>("ConstructUIController")
        .Field("buildDeleteText", &ConstructUIController::buildDeleteText)
        .Field("batchModeText", &ConstructUIController::batchModeText)
        .Field("levelText", &ConstructUIController::levelText)
        .Field("uibuttons", &ConstructUIController::uibuttons);
    engine::ComponentRegistry::Register<GoToConstructScene>("GoToConstructScene");
}

}  // namespace game
