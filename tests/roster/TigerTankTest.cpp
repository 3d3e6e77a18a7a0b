// The tiger tank: its portals' flow, what they catch, the quantum shells'
// falling extra damage, the six-shell salvo, death with the portals out, the
// garage show, and both skills across a host and a remote client.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "SpaceTigerTankPeers.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/QuantumTransportSystem.h"
#include "engine/core/Entity.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/codec/NetworkWriter.h"
#include "roster/tigertank/QuantanTransSysCtrl.h"
#include "roster/tigertank/QuantumHEShell.h"
#include "roster/tigertank/TigerTank.h"
#include "roster/tigertank/TigerTankTurret.h"

namespace game {
namespace {

using engine::Vector3;
using State = QuantanTransSysCtrl::State;
using testing::RosterBattle;

// The order is part of the format: the far portal's point comes first, at byte 0, and the tank's
// own place second, at byte 12.
std::vector<uint8_t> PortalBytes(const Vector3& point, const Vector3& self) {
    netcode::NetworkWriter w;
    w.WriteVector3(point);
    w.WriteVector3(self);
    return w.ToArray();
}

// The value is flat at 100 up to a third of a second, flat at -50 from two thirds, and falls in a
// straight line between, by 450 a second. At 0.5 s that is 100 - 450 * 0.1667 = 25. Fractions are
// cut towards zero: 0.6665 s gives about -49.9 and so -49.
TEST(QuantumHEShellDamage, TheExtraDamageFallsWithFlightTime) {
    struct Case {
        float t;
        int32_t extra;
    };
    const Case cases[] = {{0, 100},       {0.2f, 100},    {0.3332f, 100}, {0.5f, 25}, {0.6f, -20},
                          {0.6665f, -49}, {0.6666f, -50}, {0.7f, -50},    {5.0f, -50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(QuantumHEShell::ExtraPerDamageAt(c.t), c.extra);
    }
}

// A stand-alone battle with a tiger tank at the origin facing +z.
class TigerTankTest : public ::testing::Test {
protected:
    // Each pointer is reached through the one before it, so the checks must stay in this order.
    // None of them is owned by the fixture.
    void SetUp() override {
        tank = dynamic_cast<TigerTank*>(battle.SpawnTank(TankType::TigerTank));
        ASSERT_NE(tank, nullptr);
        turret = tank->tigerTurret();
        ASSERT_NE(turret, nullptr);
        ctrl = tank->quantanTransSysCtrl.get();
        ASSERT_NE(ctrl, nullptr);
        portal = ctrl->quanTransSys.get();
        ASSERT_NE(portal, nullptr);
    }
    // The portals sent out through the server's own path, run to the frame after.
    void SendPortals(const Vector3& point, const Vector3& self) {
        // Stamped with the current frame, the command is due at once, and one frame is enough to
        // start it. A failed assertion here only leaves the helper, so the test that called it
        // carries on.
        tank->CmdCreateFirstSkillCmdWrapper(PortalBytes(point, self), NetFrame::CurrentFrame());
        ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
        battle.Frames(1);
        ASSERT_EQ(ctrl->ctrlState, State::FlyOut);
    }
    // Takes a direction from the tank, not a point in the world, and comes back with the turret
    // already in its salvo.
    void SendSalvo(const Vector3& dir) {
        tank->CmdCreateSecondSkillCmdWrapper(Xtension::GetMsgBytes(dir), NetFrame::CurrentFrame());
        ASSERT_TRUE(tank->waitToExcuteSecondSkillCmd);
        battle.Frames(1);
        ASSERT_TRUE(turret->Salvoing());
    }
    // A flying shell from the quantum shell template at pos.
    QuantumHEShell* Shell(const Vector3& pos, const Vector3& velocity = {}) {
        // Null if the template can't be loaded or lacks the component, so callers check the result
        // before using it. With the default velocity of zero the shell hangs where it was put.
        const auto* tmpl =
            engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/QuantumHighExplosive");
        if (!tmpl) return nullptr;
        auto* shell = engine::Instantiate(*tmpl)->GetComponent<QuantumHEShell>();
        battle.world->Tick(0);  // started and put away, as a pooled shell is before its launch
        if (shell) shell->InitTankShell(pos, velocity);
        return shell;
    }

    RosterBattle battle;
    TigerTank* tank = nullptr;
    TigerTankTurret* turret = nullptr;
    QuantanTransSysCtrl* ctrl = nullptr;
    QuantumTransportSystem* portal = nullptr;
};

// The parts checked here are joined up in the template and not in code. A link lost there would
// otherwise show up as a null pointer in the middle of a skill.
TEST_F(TigerTankTest, ItsTemplateCarriesTheClassesItsSkillsRead) {
    EXPECT_EQ(tank->tankType(), TankType::TigerTank);
    EXPECT_EQ(turret->MyWeaponType(), WeaponType::HeavyShellType);
    EXPECT_FLOAT_EQ(turret->TurretHeight(), 0.3884997f);
    EXPECT_FALSE(turret->lockGunDirFlag());
    EXPECT_TRUE(turret->quanOrigionLeft && turret->quanOrigionRight);
    EXPECT_TRUE(turret->leftQuantumFireFX && turret->rightQuantumFireFX);
    EXPECT_GT(turret->turretAni.Length(), 0);
    EXPECT_TRUE(ctrl->inSysTrans && ctrl->outSysTrans && ctrl->inSysGoToPos && ctrl->outSysGoToPos);
    EXPECT_EQ(ctrl->quantumSysMeshes.size(), 2u);
    ASSERT_TRUE(portal->sphereCollider);
    EXPECT_TRUE(portal->sphereCollider->CompareTag("ShellTransporter"));
    EXPECT_FALSE(portal->sphereCollider->enabled()) << "shut until the portals open";
    // The controller and the portal system must mean the same object by the out-portal, or shells
    // would come out somewhere other than where the portal is seen.
    EXPECT_EQ(portal->outSystemTrans.get(), ctrl->outSysTrans.get());
}

TEST_F(TigerTankTest, ThePortalsOpenOneAndAHalfSecondsAfterTheCommandForEightSeconds) {
    const Vector3 point(6, 0, 20), self(-4, 0, 2);
    SendPortals(point, self);
    EXPECT_EQ(ctrl->outSysTrans->parent(), nullptr) << "out in the world";
    // With the frame SendPortals has already run, this ends just short of 1.5 s, and the next wait
    // just past it. The closing at 9.5 s is bracketed in the same way further down.
    battle.Seconds(1.46);
    EXPECT_EQ(ctrl->ctrlState, State::FlyOut);
    EXPECT_FALSE(portal->open);
    battle.Seconds(0.06);
    EXPECT_EQ(ctrl->ctrlState, State::AtTargetPlace);
    EXPECT_TRUE(portal->open);
    EXPECT_TRUE(portal->sphereCollider->enabled());
    EXPECT_LT((ctrl->outSysTrans->position() - point).magnitude(), 1e-3f);
    EXPECT_LT((ctrl->inSysTrans->position() - self).magnitude(), 1e-3f);
    // The shift given to a caught shell, from the in-portal to the out-portal: (6, 0, 20) - (-4,
    // 0, 2) = (10, 0, 18).
    EXPECT_LT((portal->relateVector - (point - self)).magnitude(), 1e-3f);

    battle.Seconds(7.9);
    EXPECT_TRUE(portal->open);
    battle.Seconds(0.12);
    EXPECT_EQ(ctrl->ctrlState, State::FlyBack);
    // The portal shuts as the flight home begins, not when it ends, so a portal on the move
    // catches no shells.
    EXPECT_FALSE(portal->open);
    EXPECT_FALSE(portal->sphereCollider->enabled());
    battle.Seconds(1.6);
    EXPECT_EQ(ctrl->ctrlState, State::Idle) << "home 11 s after the command";
    // While out, the portals have no parent. Coming home hangs them on their hooks again with no
    // offset left, so they move with the tank from then on.
    EXPECT_EQ(ctrl->inSysTrans->parent(), ctrl->inSysHook.get());
    EXPECT_EQ(ctrl->outSysTrans->parent(), ctrl->outSysHook.get());
    EXPECT_EQ(ctrl->inSysTrans->localPosition(), Vector3::zero);
}

TEST_F(TigerTankTest, CommandsWithNonFinitePointsRunNeither) {
    const float nan = std::nanf("");
    tank->CmdCreateFirstSkillCmdWrapper(PortalBytes({nan, 0, 0}, {}), NetFrame::CurrentFrame());
    tank->CmdCreateSecondSkillCmdWrapper(Xtension::GetMsgBytes(Vector3(0, 0, INFINITY)), NetFrame::CurrentFrame());
    battle.Frames(2);
    EXPECT_EQ(ctrl->ctrlState, State::Idle);
    EXPECT_FALSE(turret->Salvoing());
    // A refused salvo must not leave the gun blocked, since it is the salvo's own end that would
    // release it.
    EXPECT_TRUE(turret->fireCD.Enable());
}

TEST_F(TigerTankTest, TheInPortalCatchesWithinRootTwoOfItsAxisBetweenItsBaseAndTwoAbove) {
    SendPortals({20, 0, 40}, {20, 0, 0});
    battle.Seconds(1.6);
    ASSERT_TRUE(portal->open);
    // Read after the opening, because the portal flies to its place first.
    const Vector3 centre = portal->transform().position();
    struct Case {
        const char* what;
        Vector3 local;
        bool caught;
    };
    // The distance from the axis is measured on the ground plane: {1, 1, 0.99} is 1.407 away and
    // caught, while 1.42 is just over the root of two, 1.4142. Height is judged apart from that,
    // so a shell under a bridge is left alone.
    const Case cases[] = {
        {"1.4 beside the axis at the rim's height", {1.4f, 2, 0}, true},
        {"1.4 beside the axis far below, under a bridge", {0, -30, 1.4f}, false},
        {"just under the base", {0, -0.45f, 1.4f}, true},
        {"a metre under the base", {0, -1, 0}, false},
        {"1.42 beside the axis", {1.42f, 0, 0}, false},
        {"on the axis, above the rim", {0, 2.05f, 0}, false},
        {"diagonally within", {1, 1, 0.99f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(portal->Catches(centre + c.local), c.caught);
    }
}

TEST_F(TigerTankTest, AShellInsideTheInPortalComesOutOfTheOutPortalOnce) {
    // The ground points differ by 40 along z alone, so a caught shell should keep its x and y
    // exactly and gain 40 in z.
    const Vector3 in(20, 0, 0), out(20, 0, 40);
    SendPortals(out, in);
    battle.Seconds(1.6);
    ASSERT_TRUE(portal->open);
    QuantumHEShell* caught = Shell(in + Vector3(1.3f, 1, 0));
    // 1.45 beside the axis is barely outside, so this shell shows that the portal moves what it
    // catches and not whatever is near.
    QuantumHEShell* missed = Shell(in + Vector3(1.45f, 1, 0));
    ASSERT_TRUE(caught && missed);
    battle.Frames(1);
    EXPECT_LT((caught->transform().position() - (out + Vector3(1.3f, 1, 0))).magnitude(), 1e-3f);
    EXPECT_LT((missed->transform().position() - (in + Vector3(1.45f, 1, 0))).magnitude(), 1e-3f);
    // Further frames would show a second jump or a way back if the out-portal caught shells too.
    battle.Frames(3);
    EXPECT_LT((caught->transform().position() - (out + Vector3(1.3f, 1, 0))).magnitude(), 1e-3f)
        << "the out-portal sends nothing back";
}

TEST_F(TigerTankTest, ALiveShellTakesItsExtraDamageFromItsFlightTime) {
    struct Case {
        double flight;
        int32_t extra;
    };
    // Both times lie well inside the flat stretches, so being a frame early or late doesn't change
    // the result. The shells start high up and away from the tank, to run into nothing on the way.
    for (const Case c : {Case{0.2, 100}, Case{0.7, -50}}) {
        SCOPED_TRACE(c.flight);
        QuantumHEShell* shell = Shell({-50, 30, 0});
        ASSERT_NE(shell, nullptr);
        battle.Seconds(c.flight);
        // The extra damage is written into the shell's damage as it explodes, so it can't be read
        // from a shell still in flight.
        shell->ApplyTriggerExplosion();
        EXPECT_EQ(shell->damage.extraPerDamage, c.extra);
    }
}

TEST_F(TigerTankTest, TheSalvoFiresSixShellsRightBarrelFirstWithTheGunHeldOff) {
    tank->SetSkill2Property(5);
    const int32_t damage = tank->GetSkill2Damage(5);
    SendSalvo({3, -1, 10});
    EXPECT_FALSE(turret->fireCD.Enable()) << "no ordinary shot during the salvo";
    EXPECT_FALSE(turret->RequestFireAt({0, 0, 20}));
    const Vector3 flat = Vector3(3, 0, 10).normalized();
    // The height of the given direction is thrown away before it is scaled, then a fixed rise is
    // added: (3, -1, 10) becomes about (1.44, 5, 4.79).
    EXPECT_LT((turret->relativeDir - (flat + Vector3::up) * 5).magnitude(), 1e-4f);
    battle.Seconds(3.4);
    ASSERT_EQ(battle.requests.size(), 6u);
    const Vector3 right = turret->transform().right();
    for (size_t i = 0; i < battle.requests.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& r = battle.requests[i];
        EXPECT_EQ(r.type, ExplosionObjectType::QuantumHighExplosive);
        EXPECT_EQ(r.damage.damage, damage);
        const auto cmd = r.Command<ShellCommand>();
        EXPECT_NEAR(cmd.velocityOrTargetPos.magnitude(), 12, 1e-3);
        // The rise in relativeDir doesn't reach the shells: they fly level at full speed.
        EXPECT_NEAR(cmd.velocityOrTargetPos.y, 0, 1e-3) << "level with the hull";
        // The sign of the projection on the turret's right axis tells the barrels apart whichever
        // way the turret has turned, where a plain x would not.
        const float side = Vector3::Dot(cmd.origin - turret->transform().position(), right);
        EXPECT_EQ(side > 0, i % 2 == 0) << "right barrel on even shots";
        if (i > 0) {
            EXPECT_NEAR(r.time - battle.requests[i - 1].time, 0.2, 1e-3);
        }
    }
    // The routine takes its time from the turret's animation, once to open and once to close, so a
    // longer animation would also need a longer wait above.
    EXPECT_FALSE(turret->Salvoing()) << "twice the opening plus 1.7 s";
    EXPECT_TRUE(turret->fireCD.Enable());
}

// Portals that are out hang on no parent, so destroying the tank doesn't take them along. The
// controller has to remove them itself.
TEST_F(TigerTankTest, ATankThatDiesWithItsPortalsOutLeavesNoPortalsBehind) {
    SendPortals({10, 0, 20}, {0, 0, -5});
    battle.Seconds(2);
    // Copied before the death, since the controller may not outlive it. A handle turns false once
    // its object is destroyed, which is what the checks below rely on.
    const engine::Handle<engine::Transform> in = ctrl->inSysTrans, out = ctrl->outSysTrans;
    tank->SendDeadEvent(DeadType::DamageDead);
    battle.Frames(2);
    EXPECT_FALSE(in) << "destroyed with the tank";
    EXPECT_FALSE(out);
}

// The opposite case: parked portals are still children of their hooks and stay as part of the
// wreck. The controller isn't marked dead either, as there was nothing out in the world to clear
// up.
TEST_F(TigerTankTest, ATankThatDiesWithItsPortalsParkedKeepsThemOnTheWreck) {
    const engine::Handle<engine::Transform> in = ctrl->inSysTrans;
    tank->SendDeadEvent(DeadType::DamageDead);
    battle.Frames(2);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->parent(), ctrl->inSysHook.get());
    EXPECT_FALSE(ctrl->hasDead);
}

TEST_F(TigerTankTest, InABushOnlyParkedPortalsHide) {
    const auto shown = [&] {
        for (const auto& m : ctrl->quantumSysMeshes)
            if (!m->enabled()) return false;
        return true;
    };
    ctrl->OnGetInBush(true);
    EXPECT_FALSE(shown()) << "parked portals hide with the hull";
    EXPECT_TRUE(ctrl->inBush);
    SendPortals({10, 0, 20}, {0, 0, -5});
    // The state of the bush is taken in while the portals are out, though they stay visible. It is
    // applied when they come home, which is what the check after 11.2 s shows.
    ctrl->OnGetInBush(true);
    EXPECT_TRUE(shown()) << "portals that are out stay visible";
    battle.Seconds(11.2);
    ASSERT_EQ(ctrl->ctrlState, State::Idle);
    EXPECT_FALSE(shown()) << "home again inside the bush, they hide";
    ctrl->OnGetInBush(false);
    EXPECT_TRUE(shown());
    // Set by hand to test the flag alone, without a real death and what it does to the portals.
    ctrl->hasDead = true;
    ctrl->OnGetInBush(true);
    EXPECT_TRUE(shown()) << "once dead, bushes are ignored";
}

TEST_F(TigerTankTest, TheGarageShowOpensTheTurretWithoutShellsAndIgnoresASecondPress) {
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    EXPECT_TRUE(turret->Salvoing());
    battle.Seconds(1);
    tank->ShowTransformFX();
    // One second has passed already, so this ends a second after the first show. A second press
    // that had restarted it would end only about now.
    battle.Seconds(TigerTank::kShowDuration);
    EXPECT_FALSE(tank->showingTransform);
    EXPECT_FALSE(turret->Salvoing());
    EXPECT_TRUE(battle.requests.empty());
    tank->ShowTransformFX();
    battle.Seconds(0.5);
    // Half a second in, the salvo is still playing, so it is the reset that ends it and not its
    // normal course.
    tank->ResetAnimation();
    EXPECT_FALSE(turret->Salvoing()) << "the reset stops the turret's routines";
}

class TigerTankTwoPeer : public testing::SpaceTigerTankPeers {};

TEST_F(TigerTankTwoPeer, ThePortalsRunFromTheSameBytesAndFrameOnBothPeers) {
    auto tank = SpawnClientTank<TigerTank>(TankType::TigerTank, {0, 0, 0});
    ASSERT_TRUE(tank.host && tank.client);
    int32_t stamp = 0;
    On(client, [&] {
        // The stamp is the client's plain current frame, without the turret's delay. It is read
        // right before the activation, so that both belong to the same frame.
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(6, 0, 8)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    Settle();
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 24u);
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    const Vector3 point = testing::Vector3At(tank.host->firstCmdBytes, 0);
    // The looser tolerance is for the way from the world to a screen point and back. The tank's
    // own place needs no such trip and is compared exactly.
    EXPECT_NEAR(point.x, 6, 0.05);
    EXPECT_NEAR(point.z, 8, 0.05);
    EXPECT_EQ(testing::Vector3At(tank.host->firstCmdBytes, 12), Vector3(0, 0, 0)) << "the tank's own place";

    while (FrameOf(host) <= stamp) Step();
    Seconds(1.6);
    for (testing::BattlePeer* peer : peers) {
        SCOPED_TRACE(peer == &host ? "host" : "client");
        // Each peer's objects are read with that peer's world as the current one. The target is
        // decoded once from the host's bytes, so the client is held to the server's point.
        On(*peer, [&] {
            QuantanTransSysCtrl* c = (peer == &host ? tank.host : tank.client)->quantanTransSysCtrl.get();
            EXPECT_EQ(c->ctrlState, State::AtTargetPlace);
            EXPECT_TRUE(c->quanTransSys->open);
            EXPECT_LT((c->outSysTrans->position() - point).magnitude(), 1e-3f);
        });
    }
}

TEST_F(TigerTankTwoPeer, TheSalvoPlaysOnBothPeersAndOnlyTheServerAsksForShells) {
    auto tank = SpawnClientTank<TigerTank>(TankType::TigerTank, {0, 0, 0});
    ASSERT_TRUE(tank.host && tank.client);
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateSecondSkill(ScreenPointOf(client, Vector3(0, 0, 12)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteSecondSkillCmd && tank.client->waitToExcuteSecondSkillCmd; }));
    Settle();
    ASSERT_EQ(tank.host->secondCmdBytes.size(), 12u);
    EXPECT_EQ(tank.client->secondCmdBytes, tank.host->secondCmdBytes);
    EXPECT_EQ(tank.host->waitSecondSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitSecondSkillFrame, stamp);
    const Vector3 dir = testing::Vector3At(tank.host->secondCmdBytes, 0);
    // The payload is a direction from the tank. It equals the touched point here only because the
    // tank stands at the origin.
    EXPECT_NEAR(dir.z, 12, 0.05) << "the point less the tank's place";

    while (FrameOf(host) <= stamp) Step();
    On(host, [&] { EXPECT_TRUE(tank.host->tigerTurret()->Salvoing()); });
    On(client, [&] { EXPECT_TRUE(tank.client->tigerTurret()->Salvoing()); });
    Seconds(3.4);
    // Six and not twelve: the client plays the opening and the firing but leaves the shells to the
    // server.
    EXPECT_EQ(requests.size(), 6u);
    On(client, [&] { EXPECT_FALSE(tank.client->tigerTurret()->Salvoing()); });
}

}  // namespace
}  // namespace game
