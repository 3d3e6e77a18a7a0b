#pragma once
// A test world with a battle map builder and its root, and a catalogue made
// of in-memory templates; a map object that writes its hooks and data to a
// journal, and a root component that notes OnRemoveAll.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/construct/BaseConstructModule.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/IConstructRemoveAll.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"

namespace game::testing {

// What the journaling objects did, in order ("out 21@(1,0,0)", "put 70", "read 70 a").
std::vector<std::string>& Journal();

class JournalingObject : public ConstructObject {
public:
    bool keepsData = false;
    std::string data;

    bool NeedSaveData() const override { return keepsData; }
    std::string SaveData() override { return data; }
    void ReadData(const std::string& info) override;
    void OnPutInScene() override;
    void OnGetOutScene() override;
};

class RemoveAllProbe : public engine::Component, public IConstructRemoveAll {
public:
    void OnRemoveAll() override { Journal().push_back("removeAll"); }
};

// The editor's builder stands in: its world is a design scene.
class DesignModule : public BaseConstructModule {
public:
    void Awake() override { RegisterAsDesignScene(); }

protected:
    void PrepareForNewInstance(engine::Entity&) override {}
};

// Registers JournalingObject as "JournalingObject" once.
void RegisterConstructTestTypes();

// A catalogue template: root named rawID carrying `objectJson` (a component
// object; type ConstructObject when it names none) and `children`.
std::string TemplateJson(const std::string& rawID, const std::string& objectJson = "{}",
                         const std::string& children = "[]", const std::string& extraComponents = "");

class ConstructFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // the battle builder (no server: a stand-alone scene on this peer)
    template <typename Module = ConstructGameSceneModule>
    Module* MakeModule() {
        engine::Entity* e = world->CreateEntity("ConstructModule");
        auto* m = e->AddComponent<Module>();
        engine::Entity* r = world->CreateEntity("ConstructRoot");
        root = r->AddComponent<ConstructRoot>();
        m->targetRoot = root;
        for (const auto& t : templates) m->AddCatalogueTemplate(*t);
        module = m;
        return m;
    }
    // Adds a template to the catalogue of the module made next.
    void AddTemplate(const std::string& json);
    // The type's objects in the root, in order.
    std::vector<ConstructObject*> Objects(const std::string& typeID) const;
    std::string Load(const std::string& json, bool inGameScene = false);

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    std::unique_ptr<engine::WorldScope> scope;
    std::vector<std::unique_ptr<engine::EntityTemplate>> templates;
    BaseConstructModule* module = nullptr;
    ConstructRoot* root = nullptr;
};

}  // namespace game::testing
