// The space tank: when its place swap may be used, which target a touch
// picks, what the server accepts, the swap on both peers, the space bomb and
// the bytes of the swap's command.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "SpaceTigerTankPeers.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/physics/SceneRigidObject.h"
#include "data/tables/TableReader.h"
#include "engine/render/Camera.h"
#include "framework/core/Config.h"
#include "combat/projectiles/BaseTankShell.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"
#include "roster/spacetank/SpaceBomb.h"
#include "roster/spacetank/SpaceTank.h"
#include "roster/spacetank/SpaceTankExchangeController.h"
#include "roster/spacetank/SpaceTankSpaceBombController.h"
#include "roster/spacetank/SpaceTankTurret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Walks the space tank's two skills from the press to their effect, first in a stand-alone battle
// and then across a host and a client. A swap passes its cooldown gate, picks a target, travels as
// a command whose places and rotations the server fills in, and waits for its stamped frame before
// the two bodies trade places. The bomb is followed to its spawn request and through its fuse. A
// test that wants a swap accepted first steps past the start limit, and a refused target spends
// the cooldown, so repeated requests finish it by hand.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

TEST(SpaceTankCommand, TheSwapCommandPacksToSixtyBytes) {
    ExchangeCommand cmd;
    cmd.targetNetId = 9999;
    cmd.targetPos = {1, 2, 3};
    cmd.targetRot = engine::Quaternion::identity;
    cmd.selfPos = {-1, 0, 0.5f};
    cmd.selfRot = {0, 1, 0, 0};
    // The bytes run id, target place, target rotation, own place, own rotation, little-endian and
    // without padding: 4 + 12 + 16 + 12 + 16 = 60. The id 9999 is 0x270F, so its low byte 0F comes
    // first. Both peers read this layout, so a field moved or added changes what they exchange.
    EXPECT_EQ(Xtension::GetMsgBytes(cmd), Bytes({
                                              0x0F, 0x27, 0x00, 0x00,  // targetNetId 9999: no identity
                                              0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // targetPos x 1, y 2
                                              0x00, 0x00, 0x40, 0x40,                          //           z 3
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // targetRot x 0, y 0
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  //           z 0, w 1
                                              0x00, 0x00, 0x80, 0xBF, 0x00, 0x00, 0x00, 0x00,  // selfPos x -1, y 0
                                              0x00, 0x00, 0x00, 0x3F,                          //         z 0.5
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,  // selfRot x 0, y 1
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //         z 0, w 0
                                          }));
    // The marker for "no identity" travels inside the command as an ordinary id, so its value is
    // pinned along with the layout.
    EXPECT_EQ(SpaceTank::kNoIdentity, 9999u);
}

// A stand-alone battle with a space tank at the origin facing +z.
class SpaceTankTest : public ::testing::Test {
protected:
    void SetUp() override {
        tank = dynamic_cast<SpaceTank*>(battle.SpawnTank(TankType::SpaceTank));
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // the tank without checking it again.
        ASSERT_NE(tank, nullptr);
    }
    NetTankBody* Enemy(Vector3 pos) { return battle.SpawnTank(TankType::E2, pos); }
    // The extra tenth of a second keeps rounding to whole steps from leaving the clock just short
    // of the limit.
    void PastStartLimit() { battle.Seconds(SpaceTank::kStartLimit + 0.1); }
    // A loose prop of the map.
    SceneRigidObject* Prop(Vector3 pos) {
        engine::Entity* e = engine::Entity::Create("Crate");
        e->transform().SetPosition(pos);
        auto* body = e->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        // Kinematic and without gravity, the prop stays exactly where it was put, which the later
        // comparisons of positions rely on.
        body->SetIsKinematic(true);
        e->AddComponent<engine::BoxCollider>();
        auto* prop = e->AddComponent<SceneRigidObject>();
        // The link is set by hand because the tests compare the picked body with this field.
        prop->rigidBody = body;
        battle.Frames(1);
        return prop;
    }

    RosterBattle battle;
    // Borrowed from the battle: SpawnTank hands it out and the fixture never deletes it.
    SpaceTank* tank = nullptr;
};

// The later tests follow these links to the discs and to the carried bomb without a null check, so
// a template that loses one fails here first, with a clear message.
TEST_F(SpaceTankTest, ItsTemplateCarriesTheClassesItsSkillsRead) {
    EXPECT_EQ(tank->tankType(), TankType::SpaceTank);
    ASSERT_NE(dynamic_cast<SpaceTankTurret*>(tank->turret.get()), nullptr);
    EXPECT_FLOAT_EQ(tank->turret->TurretHeight(), 0.3530002f);
    EXPECT_EQ(tank->turret->MyWeaponType(), WeaponType::TankShellType);
    ASSERT_TRUE(tank->exchangeController);
    EXPECT_TRUE(tank->exchangeController->whfx1);
    EXPECT_TRUE(tank->exchangeController->whfx2);
    ASSERT_TRUE(tank->spaceBombController);
    EXPECT_TRUE(tank->spaceBombController->bombObject);
}

TEST_F(SpaceTankTest, TheSwapIsRefusedForFiveSecondsAndWhileTheHullTouchesAT100) {
    NetTankBody* t100 = battle.SpawnTank(TankType::T100, {30, 0, 0});
    ASSERT_NE(t100, nullptr);
    EXPECT_FALSE(tank->firstSkillCD.Enable());
    // The two waits add up to 4.8 s and then 5.1 s, which brackets the five-second limit from both
    // sides.
    battle.Seconds(4.8);
    EXPECT_FALSE(tank->firstSkillCD.Enable()) << "still inside the first five seconds";
    battle.Seconds(0.3);
    EXPECT_TRUE(tank->firstSkillCD.Enable());
    EXPECT_TRUE(tank->secondSkillCD.Enable()) << "the bomb is never held back";

    // The contact is staged by putting the T100's collider into the hull's contact list, while the
    // T100 itself stands 30 m away. Emptying the list opens the gate again, and a frame is run
    // after each change before the gate is read.
    tank->collisionInfos.push_back(t100->GetComponent<engine::BoxCollider>());
    battle.Frames(1);
    EXPECT_FALSE(tank->firstSkillCD.Enable()) << "touching a T100";
    tank->ActivateFirstSkill({0, 0});
    // A press while the gate is shut leaves no command waiting, so nothing can run later when the
    // contact ends.
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
    tank->collisionInfos.clear();
    battle.Frames(1);
    EXPECT_TRUE(tank->firstSkillCD.Enable());
}

TEST_F(SpaceTankTest, ATouchPicksTheNearestHostileTankWithinFiveMetres) {
    NetTankBody* far = Enemy({10, 0, 0});
    NetTankBody* near = Enemy({0, 0, 10});
    NetTankBody* ally = Enemy({0, 0, 12});
    ASSERT_TRUE(far && near && ally);
    // Giving the space tank and the ally the same team is what rules the ally out; the other two
    // keep the team they spawned with.
    tank->SetTeamID(1);
    ally->SetTeamID(1);
    struct Case {
        const char* what;
        Vector3 touched;
        BaseLifeObject* picked;
    };
    // The limit of five metres is exclusive: x 14.9 is 4.9 m from the tank at x 10 and picks it,
    // while x 15 is exactly 5 m away and picks nothing. At z 12 the ally is 0 m away but is passed
    // over for the hostile tank 2 m off. At the origin both hostile tanks are 10 m away, so the
    // result is null.
    const Case cases[] = {
        {"4.9 m from a tank", {14.9f, 0, 0}, far},
        {"5 m from a tank", {15, 0, 0}, nullptr},
        {"between two, the nearer", {0, 0, 7.6f}, near},
        {"an ally is no candidate", {0, 0, 12}, near},
        {"the space tank itself is no candidate", {0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Rigidbody* body = tank->PickExchangeTarget(c.touched, true);
        // The pick is a rigidbody, so it is mapped to the life object on the same entity before it
        // is compared; a null pick stays null.
        EXPECT_EQ(body ? body->entity().GetComponent<BaseLifeObject>() : nullptr, c.picked);
    }
}

TEST_F(SpaceTankTest, MapPropsAreCandidatesOnlyOutsideOnlineBattles) {
    SceneRigidObject* prop = Prop({-10, 0, 0});
    // The same touch, 1 m from the prop, is tried twice and only the flag differs. Mind that the
    // two flags point opposite ways: true means stand-alone for PickExchangeTarget but online for
    // RequestBytesFor.
    EXPECT_EQ(tank->PickExchangeTarget({-9, 0, 0}, false), nullptr) << "online";
    EXPECT_EQ(tank->PickExchangeTarget({-9, 0, 0}, true), prop->rigidBody.get());
    // A prop has no network identity: the command travels as empty bytes,
    // and never in an online battle.
    const auto standAlone = tank->RequestBytesFor(*prop->rigidBody, false);
    ASSERT_TRUE(standAlone.has_value());
    // An empty vector and no value are different answers. The first is a request that leans on the
    // cached target, the second means there is no request to send.
    EXPECT_TRUE(standAlone->empty());
    EXPECT_FALSE(tank->RequestBytesFor(*prop->rigidBody, true).has_value());
}

TEST_F(SpaceTankTest, TheHolderNamesATankByItsNetworkIdAlone) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    ASSERT_NE(enemy, nullptr);
    const auto bytes = tank->RequestBytesFor(*enemy->GetComponent<engine::Rigidbody>(), true);
    ASSERT_TRUE(bytes.has_value());
    ExchangeCommand expected;
    // Only the id is filled in, since the places are the server's to write. The rotations still
    // have to be set to identity, because its w of 1 shows up in the compared bytes.
    expected.targetNetId = enemy->GetComponent<netcode::NetworkIdentity>()->netId();
    expected.targetRot = engine::Quaternion::identity;
    expected.selfRot = engine::Quaternion::identity;
    EXPECT_EQ(*bytes, Xtension::GetMsgBytes(expected)) << "places zero, rotations identity";
    EXPECT_EQ(bytes->size(), 60u);
}

TEST_F(SpaceTankTest, AStandAloneSwapWithAPropTravelsAsEmptyBytesAndUsesTheCachedTarget) {
    SceneRigidObject* prop = Prop({-6, 0, 0});
    PastStartLimit();
    // The empty bytes passed next name no target, so the cached transform is the only thing that
    // tells the swap which prop is meant.
    tank->localCachedExchangedTarget = &prop->transform();
    tank->CmdCreateFirstSkillCmdWrapper({}, NetFrame::TurretDelayedFrame());
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    // Although the request was empty, the stored command is complete: it carries the marker id and
    // the prop's place, read when the command was accepted.
    const auto cmd = Xtension::Read<ExchangeCommand>(tank->firstCmdBytes);
    EXPECT_EQ(cmd.targetNetId, SpaceTank::kNoIdentity);
    EXPECT_EQ(cmd.targetPos, Vector3(-6, 0, 0));
    // The swap runs only once its stamped frame is reached, so the delay plus two frames steps
    // past it before the places are read.
    battle.Frames(Config::TurretFrameDelay() + 2);
    EXPECT_EQ(tank->transform().position(), Vector3(-6, 0, 0));
    EXPECT_EQ(prop->transform().position(), Vector3(0, 0, 0));
}

TEST_F(SpaceTankTest, TheRangeIsHorizontalAndInclusive) {
    const float range = TableReader::DefaultGameConfig().space_tank_exchange_range;
    // The range comes from the game's table, so the cases are built from it, and a range of zero
    // would make them meaningless.
    ASSERT_GT(range, 0);
    struct Case {
        const char* what;
        Vector3 at;
        bool accepted;
    };
    // Height is left out of the distance: the point 40 m up counts as exactly the range away,
    // although the straight line to it is longer. Equality is accepted, and 0.01 m more is not.
    const Case cases[] = {
        {"exactly at the range", {range, 0, 0}, true},
        {"a hair beyond", {range + 0.01f, 0, 0}, false},
        {"high above, at the range", {0, 40, range}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tank->InExchangeRange(c.at), c.accepted);
    }
}

TEST_F(SpaceTankTest, TheServerRefusesATargetItWouldNotHavePicked) {
    const float range = TableReader::DefaultGameConfig().space_tank_exchange_range;
    // The targets stand one metre inside and one metre outside the range, and the ally is only 3 m
    // away, so its team alone can be the reason for refusing it.
    NetTankBody* inRange = Enemy({0, 0, range - 1});
    NetTankBody* beyond = Enemy({range + 1, 0, 0});
    NetTankBody* ally = Enemy({-3, 0, 0});
    ASSERT_TRUE(inRange && beyond && ally);
    tank->SetTeamID(1);
    ally->SetTeamID(1);
    PastStartLimit();
    const auto idOf = [](engine::Component* c) { return c->GetComponent<netcode::NetworkIdentity>()->netId(); };
    struct Case {
        const char* what;
        uint32_t id;
    };
    const Case refused[] = {
        {"out of range", idOf(beyond)},
        {"an ally", idOf(ally)},
        {"the space tank itself", idOf(tank)},
        {"no such object", 4242},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        ExchangeCommand forged;
        forged.targetNetId = c.id;
        // Each refusal spends the cooldown, so it is finished again for every case. Without this,
        // a later request could be turned down for the cooldown and not for its target.
        tank->firstSkillCD.FinishCDImmediately();
        tank->CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(forged), NetFrame::TurretDelayedFrame());
        EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd) << "nothing stored, nothing broadcast";
        EXPECT_FALSE(tank->firstSkillCD.FinishedCD()) << "the cooldown is spent";
    }

    // A legal target: the server fills in both places and the rotations.
    tank->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    ExchangeCommand ask;
    ask.targetNetId = idOf(inRange);
    tank->firstSkillCD.FinishCDImmediately();
    tank->CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(ask), NetFrame::TurretDelayedFrame());
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    const auto cmd = Xtension::Read<ExchangeCommand>(tank->firstCmdBytes);
    EXPECT_EQ(cmd.targetNetId, ask.targetNetId);
    EXPECT_EQ(cmd.targetPos, Vector3(0, 0, range - 1));
    EXPECT_EQ(cmd.selfPos, Vector3(0, 0, 0));
    // The rotation stored with a place belongs to the body that arrives there. The space tank is
    // turned to 90 degrees while the enemy faces 0, so mixing up the two would miss the 0.1 degree
    // tolerance by far.
    EXPECT_LT(engine::Quaternion::Angle(cmd.targetRot, engine::Quaternion::Euler(0, 90, 0)), 0.1f)
        << "the space tank keeps its heading";
    EXPECT_LT(engine::Quaternion::Angle(cmd.selfRot, engine::Quaternion::identity), 0.1f)
        << "the target keeps its heading";

    battle.Frames(Config::TurretFrameDelay() + 2);
    EXPECT_EQ(tank->transform().position(), Vector3(0, 0, range - 1));
    EXPECT_EQ(inRange->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(tank->ignoreFrame, Config::CachedDelayCount() + 1) << "the replay holds off";
    EXPECT_EQ(inRange->ignoreFrame, Config::CachedDelayCount() + 1);
    BaseFX* discs[] = {tank->exchangeController->whfx1.get(), tank->exchangeController->whfx2.get()};
    EXPECT_EQ(discs[0]->transform().parent(), nullptr) << "the discs stay in the world";
    // The first disc lies where the space tank has arrived and the second where it left, both 0.01
    // m above the ground. If they were still children of the tank, they would have moved along
    // with it.
    EXPECT_EQ(discs[0]->transform().position(), Vector3(0, 0.01f, range - 1));
    EXPECT_EQ(discs[1]->transform().position(), Vector3(0, 0.01f, 0));
}

TEST_F(SpaceTankTest, WithExchangeLimitSpacesTheTargetLandsOnTheMeshTiltedToIt) {
    // A slope under the whole battle, and the space tank hovering above it.
    engine::Entity* slope = engine::Entity::Create("Slope");
    // The box is 1 m thick and centred at y -0.5, so after the 15 degree tilt its top face crosses
    // the origin at about -0.5 + 0.5 / cos 15 = 0.02. That is why the landing height is later
    // compared with 0.
    slope->transform().SetPosition({0, -0.5f, 0});
    slope->transform().SetRotation(engine::Quaternion::Euler(15, 0, 0));
    slope->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    tank->transform().SetPosition({0, 4, 0});
    NetTankBody* enemy = Enemy({0, 4, 6});
    ASSERT_NE(enemy, nullptr);
    ASSERT_TRUE(engine::NavMesh::Build());
    PastStartLimit();
    ExchangeCommand ask;
    ask.targetNetId = enemy->GetComponent<netcode::NetworkIdentity>()->netId();
    // Only the stored command is of interest. The waiting flag is cleared before any frame runs,
    // so nobody moves and the second call starts from the same places as the first.
    const auto rewrite = [&] {
        tank->firstSkillCD.FinishCDImmediately();
        tank->CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(ask), NetFrame::TurretDelayedFrame());
        EXPECT_TRUE(tank->waitToExcuteFirstSkillCmd);
        tank->waitToExcuteFirstSkillCmd = false;
        return Xtension::Read<ExchangeCommand>(tank->firstCmdBytes);
    };
    const ExchangeCommand free = rewrite();
    EXPECT_EQ(free.selfPos, Vector3(0, 4, 0)) << "without limit spaces, exactly the old place";

    // The setting belongs to a world, so it is switched on for this battle's world between the two
    // calls; nothing else differs between them.
    SpaceTank::ExchangeLimited(*battle.world) = true;
    const ExchangeCommand limited = rewrite();
    EXPECT_NEAR(limited.selfPos.y, 0, 0.3) << "on the slope under the old place";
    EXPECT_NEAR(limited.selfPos.x, 0, 0.3);
    const Vector3 slopeUp = engine::Quaternion::Euler(15, 0, 0) * Vector3::up;
    EXPECT_GT(Vector3::Dot(limited.selfRot * Vector3::up, slopeUp), std::cos(2 * 3.14159265f / 180))
        << "tilted to the mesh";
    // A forward vector pitched by 15 degrees still has a dot product of about 0.97 with +z, so 0.9
    // allows the tilt but fails a turn of more than about 26 degrees.
    EXPECT_GT(Vector3::Dot(limited.selfRot * Vector3::forward, Vector3::forward), 0.9f) << "heading kept";
    // The mesh is reached through static calls and not through the battle, so it is emptied here
    // instead of being left to the tests that follow.
    engine::NavMesh::Clear();
}

TEST_F(SpaceTankTest, ATouchedFlyingShellSpendsTheCooldownAndSwapsNothing) {
    testing::MakeLookDownScene();
    PastStartLimit();
    engine::Entity* e = engine::Entity::Create("Shell");
    e->transform().SetPosition({0, 2, 6});
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Shell");
    auto* body = e->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    e->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    e->AddComponent<BaseTankShell>();
    // Spawning on the server gives the shell a network id, which the request needs in order to
    // name it.
    ASSERT_TRUE(battle.server().Spawn(*e));
    battle.Frames(1);
    // A shell the touch's ray can reach: one in the hull layer.
    e->SetLayer(engine::LayerMask::NameToLayer("Tank"));
    battle.Frames(1);
    auto* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    tank->ActivateFirstSkill(testing::ScreenPoint(*camera, e->transform().position()));
    EXPECT_FALSE(tank->firstSkillCD.FinishedCD()) << "the server accepted the request";
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd) << "but found no life object to swap with";
    EXPECT_FALSE(tank->localCachedExchangedTarget) << "a shell is taken as it is, not searched for";
    // Runs past the frame at which a stored swap would have taken place, so the unchanged position
    // shows that none was waiting.
    battle.Frames(Config::TurretFrameDelay() + 2);
    EXPECT_EQ(tank->transform().position(), Vector3(0, 0, 0));
}

TEST_F(SpaceTankTest, TheSecondSkillLaysARealDamageBombWhereTheTankStands) {
    tank->SetSkill2Property(10);
    // The expected damage is asked from the tank and not written out, so the test checks that the
    // bomb carries the skill's damage whatever the tables say.
    const int32_t expected = tank->GetSkill2Damage(10);
    engine::Entity* carried = tank->spaceBombController->bombObject.get();
    tank->ActivateSecondSkill({0, 0});
    ASSERT_TRUE(tank->waitToExcuteSecondSkillCmd);
    EXPECT_TRUE(tank->secondCmdBytes.empty());
    const int32_t stamp = tank->waitSecondSkillFrame;
    // The bomb's command is not delayed like the swap's, so two frames are enough to run it.
    battle.Frames(2);
    ASSERT_EQ(battle.requests.size(), 1u);
    const auto& r = battle.requests[0];
    EXPECT_EQ(r.type, ExplosionObjectType::UnrealBomb);
    const auto cmd = r.Command<BombCommand>();
    EXPECT_EQ(cmd.frame, stamp + 1) << "laid in the step that ran the command";
    // The bomb is laid at the controller's own position, which need not be the tank's origin.
    EXPECT_EQ(cmd.position, tank->spaceBombController->transform().position());
    EXPECT_EQ(r.damage.damage, expected);
    EXPECT_TRUE(r.damage.isRealDamage);
    EXPECT_FALSE(carried->activeSelf()) << "the carried bomb is hidden";
    battle.Seconds(SpaceTankSpaceBombController::kHiddenFor + 0.1);
    EXPECT_TRUE(carried->activeSelf());
}

TEST_F(SpaceTankTest, TheBombSpinsAbout1500DegreesSlowingDownAndGoesOffAfterThreeSeconds) {
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/UnrealBomb");
    ASSERT_NE(tmpl, nullptr);
    auto* bomb = engine::Instantiate(*tmpl)->GetComponent<SpaceBomb>();
    ASSERT_NE(bomb, nullptr);
    ASSERT_TRUE(bomb->model);
    EXPECT_FLOAT_EQ(bomb->explosionTime, 3);
    bomb->InitBomb({50, 0, 50}, &tank->entity());
    float turned = 0, firstStep = -1, lastStep = 0;
    int frames = 0;
    // The frame count is capped so that a bomb that never goes off fails the checks below and does
    // not hang the run.
    while (bomb->start && frames < 400) {
        const engine::Quaternion before = bomb->model->localRotation();
        battle.Frames(1);
        ++frames;
        // The angle between two rotations never exceeds 180 degrees, so a total of 1500 can only
        // be found by adding up the turn of each frame.
        lastStep = engine::Quaternion::Angle(before, bomb->model->localRotation());
        if (firstStep < 0) firstStep = lastStep;
        turned += lastStep;
    }
    EXPECT_NEAR(turned, 1500, 15);
    EXPECT_GT(firstStep, 10 * lastStep) << "the spin slows to nothing";
    // The tolerance is just over one step, since the fuse can only be noticed on a whole frame.
    EXPECT_NEAR(frames * testing::kStep, 3.0, 0.021) << "the first frame after the fuse";
    EXPECT_TRUE(bomb->Exploded());
}

class SpaceTankTwoPeer : public testing::SpaceTigerTankPeers {};

TEST_F(SpaceTankTwoPeer, TheSwapRunsAtTheSameFrameWithTheSameBytesOnBothPeers) {
    auto tank = SpawnClientTank<SpaceTank>(TankType::SpaceTank, {0, 0, 0});
    ASSERT_TRUE(tank.host && tank.client);
    auto enemy = SpawnServerTank(TankType::E2, {4, 0, 6});
    ASSERT_TRUE(enemy.host && enemy.client);
    Seconds(SpaceTank::kStartLimit + 0.1);
    int32_t stamp = 0;
    On(client, [&] {
        ASSERT_TRUE(tank.client->firstSkillCD.Enable());
        // The stamp is read in the client's world just before the press. Both peers must store
        // this same number, or they would swap on different frames.
        stamp = NetFrame::TurretDelayedFrame();
        // The touch at (5, 0, 8) is about 2.2 m from the enemy at (4, 0, 6), so the search finds
        // it although the tank itself was not hit.
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(5, 0, 8)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    Settle();
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 60u);
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    const auto cmd = Xtension::Read<ExchangeCommand>(tank.host->firstCmdBytes);
    EXPECT_EQ(cmd.targetNetId, enemy.host->GetComponent<netcode::NetworkIdentity>()->netId());
    EXPECT_EQ(cmd.targetPos, Vector3(4, 0, 6));
    EXPECT_EQ(cmd.selfPos, Vector3(0, 0, 0));

    while (FrameOf(host) < stamp) Step();
    // At the stamped frame itself the bodies are still in place; the swap happens in the one step
    // that follows.
    EXPECT_EQ(tank.host->transform().position(), Vector3(0, 0, 0)) << "not before the frame has passed";
    Step();
    for (testing::BattlePeer* peer : peers) {
        SCOPED_TRACE(peer == &host ? "host" : "client");
        SpaceTank* s = peer == &host ? tank.host : tank.client;
        NetTankBody* o = peer == &host ? enemy.host : enemy.client;
        EXPECT_EQ(s->transform().position(), Vector3(4, 0, 6));
        EXPECT_EQ(o->transform().position(), Vector3(0, 0, 0));
    }
}

TEST_F(SpaceTankTwoPeer, TheBombIsSpawnedByTheServerAloneAndPlantedOnBothPeers) {
    auto tank = SpawnClientTank<SpaceTank>(TankType::SpaceTank, {0, 0, 0});
    ASSERT_TRUE(tank.host && tank.client);
    int32_t stamp = 0;
    On(client, [&] {
        // The bomb is stamped with the client's current frame, where the swap uses the delayed
        // one.
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateSecondSkill({0, 0});
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteSecondSkillCmd && tank.client->waitToExcuteSecondSkillCmd; }));
    EXPECT_TRUE(tank.host->secondCmdBytes.empty());
    EXPECT_EQ(tank.host->waitSecondSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitSecondSkillFrame, stamp);
    Step(2);
    ASSERT_EQ(requests.size(), 1u) << "one bomb, from the server";
    EXPECT_EQ(requests[0].type, ExplosionObjectType::UnrealBomb);
    // Just one bomb is requested, yet each peer hides its own carried copy, so the planting has to
    // run on both of them.
    On(host, [&] { EXPECT_FALSE(tank.host->spaceBombController->bombObject->activeSelf()); });
    On(client, [&] { EXPECT_FALSE(tank.client->spaceBombController->bombObject->activeSelf()); });
}

}  // namespace
}  // namespace game
