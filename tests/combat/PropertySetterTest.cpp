// The property setters: a tank's battle values from the table and the
// player's levels, a stand-alone enemy's from its template, by scene; the
// record the server publishes for a player's tank; a projectile's damage
// record from the shell table at the shell's level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/BattlePeers.h"
#include "TurretTestSupport.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/SkillTankBody.h"
#include "combat/life/Damage.h"
#include "combat/life/ShellPropertySetter.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/life/TestModePropertySetter.h"
#include "combat/projectiles/IWeaponObject.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/TEngineBehaviour.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"
#include "match/game/NetGameController.h"
#include "match/game/PlayerTankSetter.h"
#include "presentation/input/JoyStickController.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;
using testing::MakeTurretTank;
using testing::TurretOf;

// Adds nothing to the hull. It is the E1 tank of these tests and the base from which UnheldTank
// changes the type.
class TestNetTank : public NetTankBody {};

// E1's row: hp 3000 + 100 a level, armour 200 + 10, damage 1000 + 50,
// inner defence 10 + 1; speed 60 tenths, cooldown 1.5 s, bounce 15 percent.
constexpr const char* kTankTable = R"({"1": {"id": 1, "base_hp": 3000, "base_hp_d": 100, "base_armor": 200,
    "base_armor_d": 10, "base_damage": 1000, "base_damage_d": 50, "base_inner_defence": 10,
    "base_inner_defence_d": 1, "speed": 60, "cd": 1.5, "bouncing_rate": 15},
    "2001": {"id": 2001, "base_hp": 3000, "cd": 2}})";

// HE: extras per level, no critical chance at any level.
constexpr const char* kShellTable = R"({"1100": {"id": 1100, "extra_damage_arr": [10, 20, 30],
    "extra_per_damage_arr": [1, 2, 3], "crit_rate_arr": [], "ap_arr": [5, 6, 7], "max_ap_arr": [50, 60, 70],
    "suck_rate_arr": [0, 0, 4], "is_area_damage": true, "range": 6.5, "range_force": 9, "is_real_damage": false,
    "is_hit_crit": true, "is_capped": true, "is_heat": false, "is_hesh": true, "is_rocket_assisted": true,
    "is_fin_stabilized": false, "add_ally_hp_per": 0.25}})";

// The login document of a player holding E1 at levels 2, 3, 4, 5 and HE at
// level 2; with id 0 and nothing held, the state before any login.
Json Login(bool holding = true) {
    // Each section is itself a JSON text stored as a string, hence the dump() on every one.
    Json content;
    content["player"] = Json{{"id", holding ? 7 : 0}}.dump();
    content["tank"] =
        (holding ? Json{{"1", {{"tank_id", 1}, {"health", 2}, {"armor", 3}, {"damage", 4}, {"inner_defence", 5}}},
                        {"2001", {{"tank_id", 2001}, {"skill1", 3}, {"skill2", 4}}}}
                 : Json::object())
            .dump();
    content["shell"] = (holding ? Json{{"1100", {{"shell_id", 1100}, {"shell_level", 2}}}} : Json::object()).dump();
    content["friend"] = Json::object().dump();
    content["task"] = Json::object().dump();
    content["task_record"] = Json::object().dump();
    return content;
}

// Sets up tables, player data and preferences that outlive a single test, and puts them back
// afterwards. A test calls Enter first, then makes its tank, fills in what the setter reads, and
// calls Started, because the setter picks its values by scene when the tank starts.
class PropertyBattle : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath(data.path().string());
        // Reloading after the path change makes the preferences come from the empty temporary
        // directory, so no stored shell choice can reach a test.
        engine::PlayerPrefs::Reload();
        // Loads the regular tables first; the two small ones then replace theirs. In the other
        // order the test rows would be overwritten.
        TableReader::InitAllTable();
        ASSERT_TRUE(TableReader::ReloadTable("TankProperties", kTankTable));
        ASSERT_TRUE(TableReader::ReloadTable("ShellProperties", kShellTable));
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(Login()));
    }
    void TearDown() override {
        // A test may have shut the server down already, as the one that goes through several
        // scenes does.
        if (server().active()) server().Shutdown();
        // The singleton outlives the fixture, so the next test must find the state before any
        // login.
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(Login(false)));
        TableReader::InitAllTable();
        // Deleted while the path still points at the temporary directory, so no other preferences
        // are touched.
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    // The named scene, run by a server without remote clients, as the phone runs a level.
    void Enter(const std::string& scene) {
        scenes.Write("Scenes/" + scene + ".scene", R"({ "entities": [] })");
        // The root points at the temporary directory only while the scene loads; the tanks made
        // afterwards need the regular resources.
        engine::Resources::SetRoot(scenes.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        netcode::ServerOptions options;
        options.port = 0;
        options.acceptRemoteClients = false;
        server().Listen(options);
    }
    netcode::NetworkServer& server() { return world.Service<netcode::NetworkServer>(); }
    // A tank of E1's type with its setter, made but not started.
    TestNetTank* Tank(bool playersOwn) {
        auto* t = MakeTurretTank<TestNetTank>();
        // The joystick marks the tank as the player's own. It is added before the setter, so it is
        // in place when the setter starts.
        if (playersOwn) t->entity().AddComponent<JoyStickController>();
        t->entity().AddComponent<TankPropertySetter>();
        return t;
    }
    // A tick of zero seconds starts the components without moving time. Whatever the setter should
    // read at the start must be set before this call.
    TestNetTank* Started(TestNetTank* t) {
        server().Spawn(t->entity());
        world.Tick(0);
        return t;
    }
    // Dereferences without a check, so it is only for tanks that have a TankPropertySetter; the
    // developer's test tank has none.
    static TankPropertySetter& SetterOf(TestNetTank* t) { return *t->GetComponent<TankPropertySetter>(); }

    testsupport::TempDir data, scenes;
    engine::World world;
    engine::WorldScope scope{world};
};

TEST_F(PropertyBattle, ThePlayersTankTakesTheTableValuesAtItsLevels) {
    Enter("Game_SA_E2_3");
    TestNetTank* t = Tank(false);
    // The tank is made without a joystick; this call makes it the local player's, so the login's
    // levels apply.
    PlayerTankSetter::InitPlayerTank(*t);
    EXPECT_EQ(BaseCampObject::localCampObject(), t);
    int finished = 0;
    // Subscribed before the start, since the properties are set and the event is raised during it.
    const auto sub = SetterOf(t).onSetPropertyFinished.Subscribe([&] { ++finished; });
    Started(t);
    EXPECT_EQ(finished, 1);
    // Each value is base plus step times its own level: 3000 + 100 * 2 health, 200 + 10 * 3
    // armour, 1000 + 50 * 4 damage, 10 + 1 * 5 inner defence. Four different levels make a mix-up
    // show.
    EXPECT_EQ(t->maxHealth(), 3200);
    EXPECT_EQ(t->CurrentHealth(), 3200);
    EXPECT_EQ(t->armor(), 230);
    EXPECT_EQ(TurretOf(t)->shellDamage.damage, 1200);
    EXPECT_EQ(t->innerDefence, 15);
    // Tenths of a metre per second and percents in the table.
    EXPECT_FLOAT_EQ(t->BuffSpeed().BaseV(), 6.0f);
    // 60 tenths become 6.0, and no buff changes the base speed here.
    EXPECT_FLOAT_EQ(t->speed(), 6.0f);
    EXPECT_FLOAT_EQ(t->bouncingRate, 0.15f);
    EXPECT_FLOAT_EQ(TurretOf(t)->fireCD.totalCDTime, 1.5f);
    EXPECT_EQ(t->SelectedShellType(), ExplosionObjectType::SS);  // the family's first, nothing stored
}

// E2 is neither in the login document nor in the test table, so the setter finds no record for it.
class UnheldTank : public TestNetTank {
public:
    TankType tankType() const override { return TankType::E2; }
};

TEST_F(PropertyBattle, ATankThePlayerDoesNotHoldKeepsItsTemplateHealth) {
    Enter("Game_SA_E2_3");
    auto* t = MakeTurretTank<UnheldTank>();
    // Without the joystick the setter would treat this as an enemy and not look for a player's
    // record.
    t->entity().AddComponent<JoyStickController>();
    t->entity().AddComponent<TankPropertySetter>();
    const testsupport::LogCapture log;
    Started(t);
    // The missing record must not be applied as zeros: the tank keeps its 3000 health and sends no
    // dead event.
    EXPECT_EQ(t->CurrentHealth(), 3000);
    EXPECT_FALSE(t->deadEventSend());
    EXPECT_TRUE(log.Contains("保留模板属性"));
}

TEST_F(PropertyBattle, AnEnemyTakesItsTemplatesValuesByScene) {
    struct Case {
        const char* scene;
        int health;
        int armor;
        int shellDamage;
        float speed;
        float viewDistance;
        const char* name;
    };
    // In the first two scenes the setter's own fields win. The skill show gives 50 health, neither
    // the field's 4000 nor the template's 3000, and leaves the rest at the template's values.
    // Online nothing is taken from the fields.
    const Case cases[] = {
        {"Game_SA_E2_3", 4000, 50, 300, 2.5f, 30, "Enemy"},
        {"Game_SA_Training", 4000, 50, 300, 2.5f, 30, "Enemy"},
        {"Game_SHOW_T40", 50, 0, 1000, 3.5f, 20, ""},
        // Online the server's values come instead.
        {"Game_OL_1", 3000, 0, 1000, 3.5f, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Enter(c.scene);
        TestNetTank* t = Tank(false);
        TankPropertySetter& s = SetterOf(t);
        // The fields are the same in every case, so only the scene can make the difference, and
        // each one differs from the template's value.
        s.setNickName = "Enemy";
        s.setHp = 4000;
        s.setArmor = 50;
        s.setShellDamage = 300;
        s.setShellAp = 20;
        s.setSpeed = 2.5f;
        s.setTurretViewDistance = 30;
        Started(t);
        EXPECT_EQ(t->maxHealth(), c.health);
        EXPECT_EQ(t->CurrentHealth(), c.health);
        EXPECT_EQ(t->armor(), c.armor);
        EXPECT_EQ(TurretOf(t)->shellDamage.damage, c.shellDamage);
        // Armour penetration goes with the damage: 20 where the field's 300 was taken, otherwise
        // the template's 0.
        EXPECT_EQ(TurretOf(t)->shellDamage.ap, c.shellDamage == 300 ? 20 : 0);
        EXPECT_FLOAT_EQ(t->speed(), c.speed);
        EXPECT_FLOAT_EQ(TurretOf(t)->ViewFieldDistance(), c.viewDistance);
        EXPECT_EQ(t->nickName(), c.name);
        // Enter listens again in the next case, so the server has to stop first.
        server().Shutdown();
    }
}

TEST_F(PropertyBattle, InASkillShowThePlayersTankKeepsItsTemplateValues) {
    Enter("Game_SHOW_T40");
    // The same tank would have 3200 health, 230 armour, speed 6.0 and a cooldown of 1.5 if the
    // table were applied.
    TestNetTank* t = Started(Tank(true));
    EXPECT_EQ(t->maxHealth(), 3000);
    EXPECT_EQ(t->armor(), 0);
    EXPECT_FLOAT_EQ(t->speed(), 3.5f);
    EXPECT_FLOAT_EQ(TurretOf(t)->fireCD.totalCDTime, 1.0f);
}

TEST_F(PropertyBattle, TheServerPublishesAPlayersTankOnlyAtBitOne) {
    Enter("Game_OL_1");
    TestNetTank* player = Started(Tank(false));
    // Attached before ServerSideInit, which copies the level, the upgrade flag and the rank from
    // it into the record.
    player->pvpPlayerData = std::make_shared<PVPPlayerData>();
    player->pvpPlayerData->tankOrigionLevel = 7;
    player->pvpPlayerData->fullUpgraded = true;
    player->pvpPlayerData->rankIndex = 3;
    TankPropertySetter& s = SetterOf(player);
    // Clears what the start left, so the mask checked below comes from ServerSideInit alone.
    s.ClearAllDirtyBits();
    s.ServerSideInit();
    EXPECT_EQ(player->maxHealth(), 3200);  // the server sets the tank itself too
    EXPECT_FLOAT_EQ(s.propertyData.CD, 1.5f);
    EXPECT_EQ(s.propertyData.skill1, 0);  // no skills
    EXPECT_EQ(s.propertyData.tankOrigionLevel, 7);
    EXPECT_TRUE(s.propertyData.fullUpgraded);
    EXPECT_EQ(s.propertyData.rankIndex, 3);
    // The record has bit 1, which as a mask is the value 2.
    EXPECT_EQ(s.syncVarDirtyBits(), 2u);

    netcode::NetworkWriter delta;
    ASSERT_TRUE(s.OnSerialize(delta, false));
    const std::vector<uint8_t> bytes = delta.ToArray();
    // The record is written field by field without padding: after the 8 mask bytes come 21, the
    // flag taking a single one. 1.5 is 0x3FC00000, low byte first.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{
                         0x02, 0,    0,    0,    0, 0, 0, 0,  // mask: bit 1
                         0,    0,    0,    0,                 // skill1
                         0,    0,    0,    0,                 // skill2
                         0x00, 0x00, 0xC0, 0x3F,              // CD 1.5
                         7,    0,    0,    0,                 // tankOrigionLevel
                         1,                                   // fullUpgraded
                         3,    0,    0,    0,                 // rankIndex
                     }));
    // Read without a hook: the record only.
    TestNetTank* other = Tank(false);
    TankPropertySetter& copy = SetterOf(other);
    netcode::NetworkReader reader(bytes);
    copy.OnDeserialize(reader, false);
    EXPECT_EQ(copy.propertyData.rankIndex, 3);
    // The setter's record holds rank 3 now, but the tank's own property data is untouched by
    // reading.
    EXPECT_EQ(other->PropertyData().rankIndex, 0);

    // Publishing the same record again changes nothing.
    s.ClearAllDirtyBits();
    // Setting an equal record marks no bit, so repeated calls cause no traffic.
    s.SerSetSyncVarPropertyData();
    EXPECT_EQ(s.syncVarDirtyBits(), 0u);

    // An AI tank's record is never published.
    TestNetTank* ai = Started(Tank(false));
    ai->SetControledByPlayer(false);
    SetterOf(ai).ServerSideInit();
    // A published record would carry the table's 1.5 here.
    EXPECT_FLOAT_EQ(SetterOf(ai).propertyData.CD, 0.0f);
}

TEST_F(PropertyBattle, TheDevelopersSetterTakesEachLevelPlusFiveTimesTheTankLevel) {
    Enter("Game_SA_E2_3");
    TestNetTank* t = MakeTurretTank<TestNetTank>();
    // Takes the place of TankPropertySetter, so the tank is built directly and not through Tank().
    auto* dev = t->entity().AddComponent<TestModePropertySetter>();
    // One tank level adds five to each single level: health counts as 2 + 5 = 7, damage as 1 + 5 =
    // 6, and armour, with no level of its own set, as 5.
    dev->tankLevel = 1;
    dev->hpLevel = 2;
    dev->extraHP = 500;
    dev->damageLevel = 1;
    dev->tankShellType = ExplosionObjectType::AP;
    Started(t);
    // The extra health is added on top as it is, outside the level sum: 3000 + 700 + 500 = 4200.
    EXPECT_EQ(t->maxHealth(), 3000 + 100 * 7 + 500);
    EXPECT_EQ(t->CurrentHealth(), 4200);
    EXPECT_EQ(t->armor(), 200 + 10 * 5);
    EXPECT_EQ(TurretOf(t)->shellDamage.damage, 1000 + 50 * 6);
    // Speed has no step per level in the table, so it stays at 60 tenths.
    EXPECT_FLOAT_EQ(t->speed(), 6.0f);
    // The type is checked on the tank and on its turret, as both have to agree on what is fired.
    EXPECT_EQ(t->SelectedShellType(), ExplosionObjectType::AP);
    EXPECT_EQ(TurretOf(t)->ShellType(), ExplosionObjectType::AP);
}

TEST_F(PropertyBattle, AReplacementTankTakesTheOldOnesPlaceAndIsSetUp) {
    Enter("Game_OL_1");
    TestNetTank* old = Started(Tank(false));
    // Every value differs from the others, so two swapped fields would show.
    old->id = 42;
    old->SetNickName("Ace");
    old->SetTeamID(2);
    old->SetScore(5);
    old->SetSeatID(3);
    old->SetKillCount(4);
    old->privatePW = "pw";
    old->vouchedShellLevel = 3;
    old->pvpPlayerData = std::make_shared<PVPPlayerData>();
    old->pvpPlayerData->rankIndex = 6;
    // Already started when it takes over, so the values must come from ReplacePlayer and not from
    // its start.
    TestNetTank* fresh = Started(Tank(false));
    NetGameController::ReplacePlayer(*old, *fresh);
    EXPECT_EQ(fresh->id, 42);
    EXPECT_EQ(fresh->nickName(), "Ace");
    EXPECT_EQ(fresh->teamID(), 2);
    EXPECT_EQ(fresh->Score(), 5);
    EXPECT_EQ(fresh->seatID(), 3);
    EXPECT_EQ(fresh->KillCount(), 4);
    EXPECT_EQ(fresh->privatePW, "pw");
    EXPECT_EQ(fresh->vouchedShellLevel, 3);
    // The pointers are equal: both tanks share one data object, not two with the same contents.
    EXPECT_EQ(fresh->pvpPlayerData, old->pvpPlayerData);
    // Starting in an online scene leaves the template's 3000, so 3200 proves that the replacement
    // was set up from the table.
    EXPECT_EQ(fresh->maxHealth(), 3200);
    // The rank gets into the record only if the player data is handed over before the record is
    // filled.
    EXPECT_EQ(SetterOf(fresh).propertyData.rankIndex, 6);
}

// A tank with two skills, noting the levels it is given.
class TestSkillTank : public SkillTankBody {
public:
    // This type uses row 2001, for which the login holds skill levels 3 and 4.
    TankType tankType() const override { return TankType::FireTank; }
    void InterActivateFirstSkill(const engine::Vector2&) override {}
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>&) override {}
    void InterActivateSecondSkill(const engine::Vector2&) override {}
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>&) override {}
    // Each call is kept, not just the last level, so a repeated or wrong earlier call would show
    // as well.
    void SetSkill1Property(int level) override { skill1.push_back(level); }
    void SetSkill2Property(int level) override { skill2.push_back(level); }
    std::vector<int> skill1, skill2;
};

TEST_F(PropertyBattle, ASkillTanksLevelsAreSetAndPublishedWithItsRecord) {
    Enter("Game_OL_1");
    auto* t = MakeTurretTank<TestSkillTank>();
    auto* setter = t->entity().AddComponent<TankPropertySetter>();
    server().Spawn(t->entity());
    world.Tick(0);
    // The start in an online scene sets no skill levels, so the single entries checked below come
    // from this call.
    setter->ServerSideInit();
    EXPECT_EQ(t->skill1, std::vector<int>{3});
    EXPECT_EQ(t->skill2, std::vector<int>{4});
    EXPECT_EQ(setter->propertyData.skill1, 3);
    EXPECT_EQ(setter->propertyData.skill2, 4);
    // Taken from row 2001, whose cooldown is 2, not from E1's 1.5.
    EXPECT_FLOAT_EQ(setter->propertyData.CD, 2.0f);
}

// An online client takes the record the server published when the tank
// starts there: the cooldown, the skill levels and the tank's property data.
TEST(PropertyTwoPeer, AnOnlineClientAppliesThePublishedRecordWhenTheTankStarts) {
    constexpr const char* kAsset = "test/PropertyTank";
    testsupport::TempDir scenes;
    scenes.Write("Scenes/Game_OL_1.scene", R"({ "entities": [] })");
    testing::BattlePeer host, client;
    std::vector<testing::BattlePeer*> peers{&host, &client};
    // Both peers build the tank the same way and under one asset id, by which the client finds its
    // handler for the host's spawn.
    auto make = [kAsset] {
        auto* t = MakeTurretTank<TestSkillTank>({}, 0, kAsset);
        t->entity().AddComponent<TankPropertySetter>();
        return t;
    };
    {
        engine::WorldScope scope(*host.world);
        netcode::ServerOptions options;
        // Port 0 lets the system choose a free port; the client asks the server for the number
        // below.
        options.port = 0;
        host.server().Listen(options);
    }
    {
        engine::WorldScope scope(*client.world);
        // Only the client loads the online scene, as it is the one whose setter has to take the
        // published record. The root is put back before any tank is made.
        engine::Resources::SetRoot(scenes.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Game_OL_1"));
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        client.client().RegisterSpawnHandler(kAsset, [&](const netcode::SpawnInfo&) { return &make()->entity(); });
        client.client().Connect("127.0.0.1", host.server().port());
    }
    // Time moves here along with the messages, because the client's tank has to start before it
    // applies the record.
    auto pump = [&](const std::function<bool()>& done) { return testing::PumpUntil(peers, done, 1.0 / 60.0); };
    // Waits for both ends: the client may count itself connected before the server lists the
    // connection that is read next.
    ASSERT_TRUE(pump([&] { return client.client().isConnected() && !host.server().connections().empty(); }));
    {
        engine::WorldScope scope(*client.world);
        client.client().Ready();
    }
    netcode::NetworkConnection* toClient = host.server().connections().begin()->second.get();
    ASSERT_TRUE(pump([&] { return toClient->isReady(); }));

    TestSkillTank* original = nullptr;
    {
        engine::WorldScope scope(*host.world);
        original = make();
        TankPropertiesData published;
        // Chosen apart from the defaults and from both table rows, so the values can only come
        // from this record.
        published.skill1 = 3;
        published.skill2 = 4;
        published.CD = 2.5f;
        published.rankIndex = 6;
        // Set before the tank is spawned for the player, so the record is part of the spawn state.
        original->GetComponent<TankPropertySetter>()->SetPropertyData(published);
        ASSERT_TRUE(host.server().AddPlayerForConnection(*toClient, original->entity()));
    }
    TestSkillTank* copy = nullptr;
    ASSERT_TRUE(pump([&] {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        copy = id ? id->entity().GetComponent<TestSkillTank>() : nullptr;
        // Finding the copy is not enough: it may exist before it has started, and the skill levels
        // are set at the start.
        return copy && !copy->skill1.empty();
    }));
    EXPECT_EQ(copy->skill1, std::vector<int>{3});
    EXPECT_EQ(copy->skill2, std::vector<int>{4});
    EXPECT_FLOAT_EQ(TurretOf(copy)->fireCD.totalCDTime, 2.5f);
    EXPECT_EQ(copy->PropertyData().rankIndex, 6);
    EXPECT_EQ(copy->maxHealth(), 3000);  // health comes with the hull's own state, not from here
}

// A projectile standing in for the explosion objects: its type, its record, its shooter.
class TestWeapon : public TEngineBehaviour, public IWeaponObject {
public:
    // HE is the one type with a row in the test's shell table.
    ExplosionObjectType MyExplosionObjectType() override { return ExplosionObjectType::HE; }
    // Returns the member itself, so the setter writes straight into the record that the tests
    // read.
    Damage& MyDamage() override { return damage; }
    engine::Entity* MyDamageSource() const override { return source.get(); }
    Damage damage;
    engine::Handle<engine::Entity> source;
};

TEST_F(PropertyBattle, AShellsRecordIsFilledAtItsLevelAndAnEmptyArrayGivesZero) {
    Enter("Game_SA_E2_3");
    TestNetTank* player = Started(Tank(true));
    TestNetTank* ai = Started(Tank(false));
    ai->SetControledByPlayer(false);
    struct Case {
        const char* what;
        engine::Entity* source;
        int extraDamage;
    };
    // The level is the index into the table's arrays: extra damage [10, 20, 30] gives 30 at level
    // 2 and 10 at level 0.
    const Case cases[] = {
        {"fired by the player: the player's level 2", &player->entity(), 30},
        {"fired by an AI tank: level 0", &ai->entity(), 10},
        {"fired by nobody yet: level 0", nullptr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Entity* e = engine::Entity::Create("HE");
        auto* w = e->AddComponent<TestWeapon>();
        // Leftover values to tell two rules apart: the critical chance must be overwritten
        // although its array is empty, while the damage must survive.
        w->damage.critRate = 99;
        w->damage.damage = 1234;
        w->source = c.source;
        // The setter looks up the shooter to find the level when it starts, so the source is in
        // place before it is added.
        e->AddComponent<ShellPropertySetter>();
        world.Tick(0);
        const Damage& d = w->damage;
        EXPECT_EQ(d.extraDamage, c.extraDamage);
        EXPECT_EQ(d.critRate, 0);
        EXPECT_EQ(d.damage, 1234);  // the turret's, not the table's
        // The other arrays are read at the same index 2: 3, 7, 70 and 4.
        if (c.extraDamage == 30) {
            EXPECT_EQ(d.extraPerDamage, 3);
            EXPECT_EQ(d.extraAP, 7);
            EXPECT_EQ(d.maxAP, 70);
            EXPECT_EQ(d.suckRate, 4);
        }
        // From here on the fields have one value for all levels, so they are expected in every
        // case.
        EXPECT_TRUE(d.isAreaDamage);
        EXPECT_FLOAT_EQ(d.range, 6.5f);
        EXPECT_FLOAT_EQ(d.range_force, 9);
        EXPECT_TRUE(d.isHitCrit);
        EXPECT_TRUE(d.isCapped);
        EXPECT_FALSE(d.isHEAT);
        EXPECT_TRUE(d.isHESH);
        EXPECT_TRUE(d.isRocketAssisted);
        EXPECT_FLOAT_EQ(d.addAllyHpPer, 0.25f);
    }
}

TEST_F(PropertyBattle, AMatchedHostFillsAShellAtTheLevelVouchedForItsShooterNotAtItsOwnRecords) {
    Enter("Game_OL_1");
    TestNetTank* vouched = Started(Tank(true));
    // Selects the type that TestWeapon reports, so that the vouched level and the shell concern
    // the same ammunition.
    vouched->SetSelectedShellType(ExplosionObjectType::HE);
    // -1 means that nothing is vouched, which makes 0 a real level: it gives 10 and does not fall
    // back to the record's 30.
    struct Case {
        const char* what;
        int32_t vouchedLevel;
        int extraDamage;
    } cases[] = {
        {"vouched at level 1: the host's own record (2) counts for nothing", 1, 20},
        {"vouched at level 0", 0, 10},
        {"nothing vouched: the local record's level 2", -1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vouched->vouchedShellLevel = c.vouchedLevel;
        // A new shell for each case, because the setter fills the record as it starts.
        engine::Entity* e = engine::Entity::Create("HE");
        auto* w = e->AddComponent<TestWeapon>();
        w->source = &vouched->entity();
        e->AddComponent<ShellPropertySetter>();
        world.Tick(0);
        EXPECT_EQ(w->damage.extraDamage, c.extraDamage);
    }
}

TEST_F(PropertyBattle, AShellLevelBeyondTheTableTakesTheHighestLevelWithAWarning) {
    Enter("Game_SA_E2_3");
    engine::Entity* e = engine::Entity::Create("HE");
    auto* w = e->AddComponent<TestWeapon>();
    auto* s = e->AddComponent<ShellPropertySetter>();
    // Starts with no shooter and so at level 0; the capture begins afterwards and sees only the
    // second filling.
    world.Tick(0);
    const testsupport::LogCapture log;
    // The arrays have three entries, so level 9 is brought down to index 2, which gives 30.
    s->level = 9;
    // Called directly, since the start that normally fills the record is over.
    s->SetShellProperty();
    EXPECT_EQ(w->damage.extraDamage, 30);
    // An empty array has no highest entry to fall back on and still gives zero.
    EXPECT_EQ(w->damage.critRate, 0);
    EXPECT_TRUE(log.Contains("超出属性表"));
}

}  // namespace
}  // namespace game
