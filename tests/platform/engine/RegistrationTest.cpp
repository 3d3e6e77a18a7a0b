/*
 * Exercises two registries that are filled at run time. Layers must enter in dependency order and
 * a refused or missing one throws LayerOrderError, while component types may name a base that
 * registers later. The layer tests change registry state that outlives a single call, so the order
 * of their Enter calls is part of what is tested. The last test reads the layer list back from a
 * log line.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/LayerRegistry.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Layer names of this test only, so the program's own registrations stay
// as its main made them.
TEST(LayerRegistry, ALayerRegisteringBeforeALayerItUsesIsRefusedByName) {
    try {
        LayerRegistry::Enter("test-top", {"engine", "test-bottom"});
        FAIL() << "a layer entered before a layer it uses";
    } catch (const LayerOrderError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("the test-top layer registers before the test-bottom layer it uses"), std::string::npos)
            << text;
        EXPECT_NE(text.find("registered: engine"), std::string::npos) << text;
    }
    // The refusal must leave nothing behind: a half-entered test-top would make the valid Enter
    // further down return false as a repeat.
    EXPECT_FALSE(LayerRegistry::Registered("test-top"));

    // Bottom first, then top: the arguments that threw above now succeed because test-bottom is
    // in.
    EXPECT_TRUE(LayerRegistry::Enter("test-bottom", {"engine"}));
    EXPECT_TRUE(LayerRegistry::Enter("test-top", {"engine", "test-bottom"}));
    EXPECT_FALSE(LayerRegistry::Enter("test-top", {"engine", "test-bottom"})) << "a second call registers again";
}

TEST(LayerRegistry, AProgramRequiringALayerItNeverRegisteredFailsNamingBoth) {
    // Nothing in this test enters netcode, so it has to be registered before the test runs.
    EXPECT_NO_THROW(LayerRegistry::Require("netcode", "the test program"));
    try {
        LayerRegistry::Require("test-never", "the test program");
        FAIL() << "a missing layer passed";
    } catch (const LayerOrderError& e) {
        EXPECT_NE(std::string(e.what()).find("the test program needs the test-never layer"), std::string::npos)
            << e.what();
    }
}

class Armour : public Component {
public:
    int thickness = 0;
};
class HeavyArmour : public Armour {
public:
    int plates = 0;
};

TEST(ComponentRegistry, ATypeMayRegisterBeforeTheBaseWhoseFieldsItInherits) {
    ComponentRegistry::Register<HeavyArmour>("RegistrationTest.HeavyArmour")
        .Inherits<Armour>()
        .Field("plates", &HeavyArmour::plates);
    // Armour arrives after the type that inherits from it, so its fields must be looked up later
    // than the Inherits call.
    ComponentRegistry::Register<Armour>("RegistrationTest.Armour").Field("thickness", &Armour::thickness);

    World world;
    Entity* e = world.CreateEntity("Tank");
    auto* armour = e->AddComponent<HeavyArmour>();
    ComponentRegistry::FromJsonOverwrite(*armour, {{"thickness", 12}, {"plates", 3}});
    EXPECT_EQ(armour->thickness, 12);
    EXPECT_EQ(armour->plates, 3);
}

TEST(ComponentRegistry, ATemplateNamingAnUnregisteredTypeSaysWhichLayersAreRegistered) {
    World world;
    testsupport::LogCapture log;
    const auto prefab =
        ParseEntityTemplate("Ghost", R"({"name": "Ghost", "components": [ {"type": "NoSuchComponent"} ]})");
    ASSERT_NE(prefab, nullptr);
    // The unknown component costs the template only that component: the entity is still made and
    // the problem goes to the log.
    EXPECT_NE(Instantiate(*prefab), nullptr);
    // The expected text stops without a closing bracket, so further layers may follow netcode in
    // the list.
    EXPECT_TRUE(log.Contains("unknown component type 'NoSuchComponent' on 'Ghost' (registered layers: engine, netcode"))
        << (log.lines.empty() ? "no log line" : log.lines.back().text);
}

}  // namespace
