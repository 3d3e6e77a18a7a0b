/*
 * Opens the real construct scene in a world of its own and lets a test drive the editor as a
 * player would, by choosing a type and pressing grid buttons, or by building directly. The
 * constructor prepares the process-wide settings first, then the world and its scope, then loads
 * the scene and adds two test object types to the catalogue before the first frame runs. Later
 * calls go through the editor found at that point, and the ones that act like a player advance one
 * frame so that its effects can be read. The journal of hook calls is shared by the whole process
 * and starts empty with each scene.
 */
#include "tests/editor/EditorTestSupport.h"

#include "combat/construct/ConstructRoot.h"
#include "editor/ui/ConstructRectButton.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"

namespace game::testing {
namespace {

std::string Cell(const XYZPos& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

// The static local makes registration happen once per process, however many scenes the tests open.
void RegisterTestObjects() {
    static const bool registered = [] {
        engine::ComponentRegistry::Register<NotedObject>("EditorTestNotedObject")
            .Inherits<ConstructObject>()
            .Field("note", &NotedObject::note);
        engine::ComponentRegistry::Register<HookJournalObject>("EditorTestHookJournalObject")
            .Inherits<ConstructObject>();
        return true;
    }();
    (void)registered;
}

// Both arguments are pasted into the JSON unescaped, so they must not contain quotes or
// backslashes.
std::string TestTemplate(const std::string& rawID, const std::string& type) {
    return R"({"name": ")" + rawID + R"(", "components": [{"type": ")" + type +
           R"(", "title": "test", "singleMode": true, "version": 3}], "children": []})";
}

}  // namespace

std::vector<std::string>& HookJournalObject::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// The entry is written before the base class runs, so the journal shows the order in which hooks
// were entered and the cell as it was at that moment.
void HookJournalObject::OnPutInScene() {
    Journal().push_back("put " + Cell(pos));
    ConstructObject::OnPutInScene();
}

void HookJournalObject::OnGetOutScene() {
    Journal().push_back("out " + Cell(pos));
    ConstructObject::OnGetOutScene();
}

EditorScene::EditorScene(const testsupport::TempDir* shared, ConstructGameMode mode) {
    RegisterTestObjects();
    HookJournalObject::Journal().clear();
    // A test that passes its own folder can open a second scene on what the first one saved;
    // otherwise the scene gets a fresh folder and owns it.
    if (!shared) {
        ownDir_ = std::make_unique<testsupport::TempDir>();
        shared = ownDir_.get();
    }
    engine::Application::SetPersistentDataPath(shared->path().string());
    // Preferences are read again only after the path has changed, or values from the previous
    // test's folder would remain.
    engine::PlayerPrefs::Reload();
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    world_ = std::make_unique<engine::World>();
    scope_ = std::make_unique<engine::WorldScope>(*world_);
    // The mode is set before the scene loads, so the editor finds it when it starts.
    ConstructDesignSceneModule::GameMode(*world_) = mode;
    templates_.push_back(engine::ParseEntityTemplate(NOTED_ID, TestTemplate(NOTED_ID, "EditorTestNotedObject")));
    templates_.push_back(
        engine::ParseEntityTemplate(JOURNAL_ID, TestTemplate(JOURNAL_ID, "EditorTestHookJournalObject")));
    EXPECT_TRUE(engine::SceneManager::LoadScene("ConstructScene"));
    editor_ = ConstructDesignSceneModule::Instance(*world_);
    if (!editor_) {
        ADD_FAILURE() << "the scene has no editor";
        return;
    }
    // Before the catalogue's first use, which comes with the first frame.
    for (const auto& t : templates_)
        if (t) editor_->AddCatalogueTemplate(*t);
    world_->AdvanceFrames(1);
}

EditorScene::~EditorScene() {
    // The scope refers to the world and has to end first. An owned folder outlives both, since
    // members are destroyed after this body.
    scope_.reset();
    world_.reset();
    engine::Application::SetPersistentDataPath("");
}

void EditorScene::NextFrame() { world_->AdvanceFrames(1); }

void EditorScene::Select(const std::string& typeID) {
    editor_->SetCurrentTypeID(typeID);
    NextFrame();
}

// A press and release on the button of one cell, then a frame. A missing or hidden button fails
// the test, but the assertion leaves only this function and the caller carries on.
void EditorScene::Click(int x, int z) {
    ConstructRectButton* btn = editor_->Button(x, z);
    ASSERT_NE(btn, nullptr);
    ASSERT_TRUE(btn->entity().activeInHierarchy()) << "the button " << x << "_" << z << " is hidden";
    engine::PointerEventData data;
    btn->OnPointerDown(data);
    btn->OnPointerUp(data);
    NextFrame();
}

// Builds without a button press and without advancing a frame.
ConstructObject* EditorScene::Place(const XYZPos& cell, const std::string& typeID) {
    return editor_->BuildObject(cell, typeID, false);
}

// Empty when there is no alert, or when the alert or its text is hidden, so old text on a closed
// alert is not reported.
std::string EditorScene::AlertText() const {
    AlertView* alert = AlertView::instance();
    if (!alert || !alert->entity().activeInHierarchy() || !alert->alertText) return "";
    if (!alert->alertText->entity().activeInHierarchy()) return "";
    return alert->alertText->text();
}

// Handles whose object is gone are skipped, and a type without a list gives an empty result.
std::vector<ConstructObject*> EditorScene::Objects(const std::string& typeID) const {
    std::vector<ConstructObject*> out;
    if (const auto* list = editor_->targetRoot->ObjectsOf(typeID))
        for (const auto& h : *list)
            if (h) out.push_back(h.get());
    return out;
}

size_t EditorScene::ObjectCount() const { return editor_->targetRoot->ObjectCount(); }

// The key depends on the editor's current mode, so this reads only that mode's save. Nothing saved
// gives an empty string.
std::string EditorScene::Stored() const {
    const std::string key = editor_->SaveKeyByCurrentMode();
    return LocalDBCtrl::HasKey(key) ? LocalDBCtrl::GetString(key) : "";
}

}  // namespace game::testing
