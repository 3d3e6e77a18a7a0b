#pragma once
// A logged-in client for the shell widgets: the shells and store modules on
// a client that records what it sends, the shipped alert view, English
// texts, and stand-in shell templates (a mesh and a box collider each) in
// the world's shell cache. The row is made by the test that needs it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/modules/NetShellsInfoModule.h"
#include "account/modules/NetStoreModule.h"
#include "combat/loading/SourcesLoader.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/ui/Localization.h"
#include "lobby/shells/ShowShellsController.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game::test {

class ShellsTest : public ClientNetworkTest {
protected:
    using JsonValue = PlayerData::JsonValue;

    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<AlertProbe>();
        Localization::SetLanguage("English");
        shellsModule = modules->AddComponent<NetShellsInfoModule>();
        storeModule = modules->AddComponent<NetStoreModule>();
        AddModules();
        Start();
        SourcesLoader::ResetCaches();
        Login({{"coin", 1000}}, {{"1000", {{"shell_level", 0}, {"shell_frag_count", 0}}}});
    }

    // Further modules, added before the client network starts.
    virtual void AddModules() {}

    // The player document as a login gives it; shells maps an id (as text)
    // to its record fields.
    void Login(const JsonValue& fields, const JsonValue& shells = JsonValue::object()) {
        ASSERT_TRUE(LoadPlayerDocument(fields, {{"shell", RecordsById(shells, "shell_id")}}));
    }
    void AddShell(ExplosionObjectType type, int level, int frags) {
        const std::string id = std::to_string(static_cast<int>(type));
        const JsonValue fields = {
            {"shell_id", static_cast<int>(type)}, {"shell_level", level}, {"shell_frag_count", frags}};
        ASSERT_TRUE(Store().ReceiveAddJdata({{"shell", {{id, fields.dump()}}}}));
    }
    void Push(const JsonValue& delta) { ASSERT_TRUE(Store().ReceiveChangeJdata(delta)); }
    PlayerData& Store() { return PlayerData::In(world); }

    // A stand-in template named after the shell, put into the shell cache.
    void Cache(ExplosionObjectType type) {
        const std::string name(ExplosionObjectTypeName(type));
        templates.push_back(engine::ParseEntityTemplate(name, R"({"name": ")" + name + R"(",
            "components": [{"type": "BoxCollider", "size": [0.2, 0.4, 0.6]}],
            "children": [{"name": "Mesh", "components": [{"type": "MeshFilter"},
                {"type": "MeshRenderer", "materials": ["13Material/Tank_Water"]}]}]})",
                                                        name));
        ASSERT_NE(templates.back(), nullptr);
        SourcesLoader::dicShells()[type] = templates.back().get();
    }
    // Every shell template given cached and reported loaded.
    void LoadShells(std::initializer_list<ExplosionObjectType> types) {
        for (ExplosionObjectType t : types) Cache(t);
        SourcesLoader::SetAllShellsLoaded(true);
        SourcesLoader::onAllShellsLoaded().Invoke();
    }

    // The row with its node for skill projectiles, started.
    ShowShellsController* MakeRow() {
        engine::Entity* root = world.CreateEntity("ShellRow");
        engine::Entity* common = world.CreateEntity("CommonShells", &root->transform());
        engine::Entity* e = world.CreateEntity("Row", &root->transform());
        auto* row = e->AddComponent<ShowShellsController>();
        row->commonTypeRoot = &common->transform();
        row->lockedMaterial.handle = engine::Resources::Load<engine::Material>("13Material/Shell_Locked");
        world.AdvanceFrames(1);
        return row;
    }

    std::unique_ptr<AlertProbe> alert;
    NetShellsInfoModule* shellsModule = nullptr;
    NetStoreModule* storeModule = nullptr;
    std::vector<std::unique_ptr<engine::EntityTemplate>> templates;
};

}  // namespace game::test
