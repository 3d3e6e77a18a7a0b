#pragma once
// The editor scene "ConstructScene" opened in a world of its own, on a data
// folder of its own (which a second opening may share, to reopen a saved
// map), with the shipped catalogue and, when a test asks, templates of its
// own: an object that keeps a note in the map record (as a bulletin board
// keeps its text) and one that journals its put-in and take-out hooks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructMapData.h"
#include "combat/construct/ConstructObject.h"
#include "editor/construct/ConstructDesignSceneModule.h"
#include "engine/core/World.h"
#include "engine/scene/EntityTemplate.h"
#include "tests/support/TempDir.h"

namespace game::testing {

// Keeps a note in the map record, as a bulletin board keeps its text.
class NotedObject : public ConstructObject {
public:
    std::string note;
    bool opensEditor = false;  // a tap in build mode opens its editor, as a board's does
    bool OpenEdit() override { return opensEditor; }
    bool NeedSaveData() const override { return true; }
    std::string SaveData() override { return note; }
    void ReadData(const std::string& info) override { note = info; }
};

// Journals its hooks as "put x,y,z" and "out x,y,z", which the editor's own
// objects never act on.
class HookJournalObject : public ConstructObject {
public:
    static std::vector<std::string>& Journal();
    void OnPutInScene() override;
    void OnGetOutScene() override;
};

// raw ids of the test templates
inline const std::string NOTED_ID = "90";
inline const std::string JOURNAL_ID = "91";

class EditorScene {
public:
    // Opens the scene on the folder (a fresh one when null) in the map mode.
    explicit EditorScene(const testsupport::TempDir* shared = nullptr,
                         ConstructGameMode mode = ConstructGameMode::SinglePlay);
    ~EditorScene();

    ConstructDesignSceneModule& editor() const { return *editor_; }
    engine::World& world() { return *world_; }

    // The player's actions, each in a rendered frame of its own.
    void Select(const std::string& typeID);
    // Presses and releases the grid button of the column on the current level.
    void Click(int x, int z);
    // Builds a type id on the cell at once, as a click there would (no frame passes).
    ConstructObject* Place(const XYZPos& cell, const std::string& typeID);
    void NextFrame();
    // The open alert's text; "" while none is open.
    std::string AlertText() const;
    // Every placed object of the type id.
    std::vector<ConstructObject*> Objects(const std::string& typeID) const;
    size_t ObjectCount() const;
    // The stored record text of the map mode; "" when none.
    std::string Stored() const;

private:
    std::unique_ptr<testsupport::TempDir> ownDir_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::WorldScope> scope_;
    std::vector<std::unique_ptr<engine::EntityTemplate>> templates_;
    ConstructDesignSceneModule* editor_ = nullptr;
};

}  // namespace game::testing
