#pragma once
// A logged-in client for the garage's widgets: the store and tank-info
// modules on a client that records what it sends, the shipped alert view,
// English texts, and small stand-in templates for every tank type in the
// world's tank cache. The showcase is made by the test that needs it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/modules/NetStoreModule.h"
#include "account/modules/NetTankInfoModule.h"
#include "combat/loading/SourcesLoader.h"
#include "data/store/PlayerData.h"
#include "data/tables/TankEnumTool.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/ui/Localization.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game::test {

class GarageTest : public ClientNetworkTest {
protected:
    using JsonValue = PlayerData::JsonValue;

    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<AlertProbe>();
        Localization::SetLanguage("English");
        storeModule = modules->AddComponent<NetStoreModule>();
        tankModule = modules->AddComponent<NetTankInfoModule>();
        Start();
        SourcesLoader::ResetCaches();
        for (TankType type : TankEnumTool::AllTankTypes()) Cache(type);
        Login({{"coin", 1000}, {"diamond", 50}});
    }

    // The player document as a login gives it; tanks maps a type's number
    // (as text) to its record fields.
    void Login(const JsonValue& fields, const JsonValue& tanks = JsonValue::object()) {
        ASSERT_TRUE(LoadPlayerDocument(fields, {{"tank", RecordsById(tanks, "tank_id")}}));
    }
    void Push(const JsonValue& delta) { ASSERT_TRUE(Store().ReceiveChangeJdata(delta)); }
    void AddTank(TankType type, JsonValue fields = JsonValue::object()) {
        const std::string id = std::to_string(static_cast<int>(type));
        fields["tank_id"] = static_cast<int>(type);
        ASSERT_TRUE(Store().ReceiveAddJdata({{"tank", {{id, fields.dump()}}}}));
    }
    PlayerData& Store() { return PlayerData::In(world); }

    // A stand-in template named after the type, put into the tank cache.
    engine::EntityTemplate& Cache(TankType type) {
        const std::string name(TankTypeName(type));
        templates.push_back(engine::ParseEntityTemplate(name, R"({"name": ")" + name + R"("})", name));
        SourcesLoader::dicTanks()[type] = templates.back().get();
        return *templates.back();
    }

    ShowSingleTankController* MakeShowcase() {
        engine::Entity* e = world.CreateEntity("Showcase");
        auto* showcase = e->AddComponent<ShowSingleTankController>();
        world.AdvanceFrames(1);
        return showcase;
    }
    TankType Current() { return ShowSingleTankController::currentTankType(world); }

    // A component on an entity of its own, not started until the next frame.
    template <typename T>
    T* Place(const char* name, engine::Entity* parent = nullptr) {
        engine::Entity* e = world.CreateEntity(name, parent ? &parent->transform() : nullptr);
        return e->AddComponent<T>();
    }

    std::unique_ptr<AlertProbe> alert;
    NetStoreModule* storeModule = nullptr;
    NetTankInfoModule* tankModule = nullptr;
    std::vector<std::unique_ptr<engine::EntityTemplate>> templates;
};

}  // namespace game::test
