// The kung-fu tank in a stand-alone battle (the server holds it): combo keys
// from the stick, the confirm's verdicts, the energy gauge and its drain,
// the punches of the style's routines, the bricks of a construct map they
// wear down, and the combo panel's events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RosterTestSupport.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/Construct_QuadObject.h"
#include "combat/life/Damage.h"
#include "combat/net/FinalDamageInfo.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider.h"
#include "roster/kongfutank/BaseKongFu.h"
#include "roster/kongfutank/KongFuTank.h"
#include "roster/kongfutank/KongFuTankTurret.h"
#include "roster/kongfutank/KongFu_YongChun.h"

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::RosterBattle;

// Puts one kung-fu tank in a battle and keeps borrowed pointers to it, its turret and the turret's
// style core. Tests open a chain on the core, feed it keys through the tank's stick, confirm, and
// then let battle time pass, because an accepted combo only waits until the running step ends.
// Checks therefore depend on how many seconds have been run: too few and the next combo has not
// started, too many and the chain has already gone back to Idle.
class KongFuBattle : public ::testing::Test {
protected:
    void SetUp() override {
        // The cast gives null both for a failed spawn and for a tank of another class, so the
        // assertion covers both. A fatal failure here keeps the test body from running on null
        // pointers.
        tank = dynamic_cast<KongFuTank*>(battle.SpawnTank(TankType::KongFuTank));
        ASSERT_NE(tank, nullptr);
        turret = tank->kongFuTankTurret.get();
        ASSERT_NE(turret, nullptr);
        core = dynamic_cast<KongFu_YongChun*>(turret->kongfu.get());
        ASSERT_NE(core, nullptr);
        tank->SetTeamID(1);
    }
    // An enemy E2 counted inside the punch volume, with real damage punches
    // of `damage` so each hit takes exactly its record.
    NetTankBody* EnemyInVolume(int32_t health = 100000) {
        // The enemy stands 2 ahead of the tank, which is at the origin. A failed spawn returns
        // null, so callers must check the result.
        NetTankBody* e = battle.SpawnTank(TankType::E2, {0, 0, 2});
        if (!e) return nullptr;
        e->SetTeamID(2);
        e->SetMaxHealth(health);
        e->SetCurrentHealth(health);
        // The trigger is entered by hand, so the enemy counts as inside the volume without waiting
        // for physics to report the overlap.
        core->OnTriggerEnter(*e->GetComponent<engine::Collider>());
        return e;
    }
    void RealPunches(int32_t damage) {
        // With the extras and the crit rate at zero, a hit depends only on the record and the
        // punch's share: 100 at four fifths is 80 every time.
        for (Damage* d : {&turret->shellDamage, &turret->kongFuDamage, &turret->kongFuSuperModeDamage}) {
            d->damage = damage;
            d->isRealDamage = true;
            d->extraDamage = 0;
            d->extraPerDamage = 0;
            d->critRate = 0;
        }
    }
    // Health taken from e by every hit from now on.
    std::vector<int32_t>& RecordHits(NetTankBody& e) {
        // Each call adds another subscription that writes to the same list, so calling this twice
        // for one tank would record each hit twice.
        subs.push_back(e.onGotDamageInfo.Subscribe([this](const FinalDamageInfo& i) { hits.push_back(i.damage); }));
        return hits;
    }
    void OpenChain() {
        // Calls the core directly, past the first skill's button and cooldown. A failed assertion
        // leaves only this helper, and the calling test goes on.
        core->ComboStartingPunch({0, 0, 4});
        ASSERT_EQ(core->State, KongFuState::ComboMode);
    }
    // Enters the keys with the stick (centred between keys) and confirms.
    void Enter(const std::string& keys) {
        for (char c : keys) {
            // The index is the key digit: 0 up, 1 down, 2 left, 3 right, so "1312" is down, right,
            // down, left. Digits above 3 would read past the table.
            static const Vector2 kDir[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
            tank->JoyStickMove(kDir[c - '0']);
            tank->JoyStickMove({0, 0});
        }
        core->ConfirmCombo({0, 0, 4});
    }
    // Runs the routine now pending to its end.
    void RunOut(double seconds) { battle.Seconds(seconds); }

    RosterBattle battle;
    KongFuTank* tank = nullptr;
    KongFuTankTurret* turret = nullptr;
    KongFu_YongChun* core = nullptr;
    std::vector<int32_t> hits;
    // Declared after hits and battle, so it is destroyed before them: no callback can write to a
    // dead list while the battle is torn down.
    std::vector<engine::Subscription> subs;
};

TEST(KongFuKeys, TheStickGivesTheLargestDirectionAndTiesGoToTheEarlierOne) {
    struct Case {
        Vector2 dir;
        int key;
    };
    // Ties go to the lower key. At (-0.7, 0.7) up is key 0 and left is key 2, so the answer is 0;
    // at (0.9, 0.4) right is simply larger.
    const Case cases[] = {
        {{0, 1}, 0},
        {{0, -1}, 1},
        {{-1, 0}, 2},
        {{1, 0}, 3},
        {{0.7f, 0.7f}, 0} /* up-right: up */,
        {{-0.7f, -0.7f}, 1} /* down-left: down */,
        {{0.7f, -0.7f}, 1} /* down-right: down */,
        {{-0.7f, 0.7f}, 0} /* up-left: up */,
        {{0.9f, 0.4f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.key));
        EXPECT_EQ(BaseKongFu::KeyOf(c.dir), c.key);
    }
}

TEST_F(KongFuBattle, KeysSkipDirectRepeatsAndStopAtFourOrSixInEnergyMode) {
    OpenChain();
    // The stick never returns to the centre here. The third push is shorter but still down, so a
    // repeat is judged by key and not by the vector; the last down counts because right came
    // between.
    for (Vector2 d : {Vector2{0, -1}, Vector2{0, -1}, Vector2{0, -0.9f}, Vector2{1, 0}, Vector2{0, -1}})
        tank->JoyStickMove(d);
    EXPECT_EQ(BaseKongFu::KeysText(core->comboKeyList), "131") << "holding down gives one key";
    // This push leans right, key 3, which differs from the last key 1. The repeat rule would let
    // it through, so only the dead zone can stop it.
    tank->JoyStickMove({0.2f, 0.1f});
    EXPECT_EQ(core->comboKeyList.size(), 3u) << "a stick inside the dead zone gives nothing";
    // Left makes the fourth key; right and up then find the list full and are dropped.
    for (Vector2 d : {Vector2{-1, 0}, Vector2{1, 0}, Vector2{0, 1}}) tank->JoyStickMove(d);
    EXPECT_EQ(BaseKongFu::KeysText(core->comboKeyList), "1312") << "four keys outside energy mode";

    // Turning the mode on keeps the four keys already entered and raises the limit. Right and up
    // fill places five and six, and the final left is dropped.
    tank->SetEnergyModeFlag(true);
    for (Vector2 d : {Vector2{1, 0}, Vector2{0, 1}, Vector2{-1, 0}}) tank->JoyStickMove(d);
    EXPECT_EQ(BaseKongFu::KeysText(core->comboKeyList), "131230") << "six in energy mode";
}

TEST_F(KongFuBattle, TheConfirmRefusesUnknownRepeatedAndFourthShortCombos) {
    std::vector<bool> verdicts;
    auto& events = BaseKongFu::Events(*battle.world);
    const auto sub = events.onSetConfirmCombo.Subscribe([&](bool ok) { verdicts.push_back(ok); });

    OpenChain();
    Enter("1310");  // not in the table
    EXPECT_EQ(verdicts, std::vector<bool>{false});
    tank->JoyStickMove({1, 0});
    core->ConfirmCombo({0, 0, 4});
    EXPECT_EQ(verdicts.size(), 1u) << "after a refusal no key and no confirm until the step ends";
    EXPECT_EQ(core->comboKeyList.size(), 4u);
    EXPECT_EQ(core->State, KongFuState::ComboMode);

    RunOut(1.8);  // the opening punch ends: nothing pending, the chain ends
    EXPECT_EQ(core->State, KongFuState::Idle);

    verdicts.clear();
    OpenChain();
    // Confirmed while the opening punch still runs, so the combo is accepted now and starts only
    // when that punch ends.
    Enter("23");
    RunOut(1.8);  // "Combo_23" starts
    ASSERT_EQ(core->lastCombo, "23");
    Enter("23");  // the same combo again
    Enter("12");  // ignored: already confirmed in this step
    EXPECT_EQ(verdicts, (std::vector<bool>{true, false}));
    EXPECT_EQ(core->comboTimes, 1);
    RunOut(1.6);
    EXPECT_EQ(core->State, KongFuState::Idle) << "a refusal ends the chain with its step";

    verdicts.clear();
    OpenChain();
    // "12" is allowed twice because "02" lies between: only the combo that ran last is refused as
    // a repeat.
    for (const char* k : {"12", "02", "12"}) {
        Enter(k);
        RunOut(1.8);
    }
    EXPECT_EQ(core->comboTimes, 3);
    EXPECT_FALSE(core->ListenComboKey()) << "key reading is off after the third combo";
    tank->SetEnergyModeFlag(true);
    ASSERT_TRUE(core->ListenComboKey()) << "energy mode reopens it";
    // "1313" is a known combo and differs from the last one, "12", so its length is the only
    // ground for refusal.
    Enter("1313");
    EXPECT_EQ(verdicts.back(), false) << "a fourth combo shorter than 5 keys";
    RunOut(1.4);
    EXPECT_EQ(core->State, KongFuState::Idle);
}

TEST_F(KongFuBattle, EnergyModeAfterTheThirdComboOpensTheSuperCombo) {
    OpenChain();
    for (const char* k : {"12", "02", "12"}) {
        Enter(k);
        RunOut(1.8);
    }
    tank->SetKongFuEnergyValue(100);
    tank->SetEnergyModeFlag(true);
    // Six keys fit only in energy mode, and they also meet the five-key minimum for a fourth
    // combo. The name waits in waitActivateCombo until the third combo's step is over.
    Enter("213213");
    EXPECT_EQ(core->waitActivateCombo, "213213");
    RunOut(1.4);
    EXPECT_EQ(core->State, KongFuState::SuperComboMode);
    EXPECT_FALSE(core->ListenComboKey());
    RunOut(4.3);
    EXPECT_EQ(core->State, KongFuState::Idle);
}

TEST_F(KongFuBattle, EnergyGrowsByHitsTakenDealtAndOpeningPunchesUpToAHundred) {
    NetTankBody* enemy = EnemyInVolume();
    ASSERT_NE(enemy, nullptr);
    struct Case {
        const char* what;
        int before;
        std::function<void()> act;
        int after;
    };
    Damage hit;
    hit.damage = 50;
    hit.isRealDamage = true;
    // A survived hit and an opening punch add 10 each, and 95 + 10 stops at 100. Damage dealt adds
    // one point for each full 60: 59 gives 0, while 60 and 119 both give 1.
    const Case cases[] = {
        {"a hit survived", 0, [&] { tank->ImplementDamage(hit, &enemy->entity()); }, 10},
        {"a hit survived at 95", 95, [&] { tank->ImplementDamage(hit, &enemy->entity()); }, 100},
        {"an opening punch", 30, [&] { tank->SetAddEnergyValue(); }, 40},
        {"a hit dealt of 59", 0,
         [&] {
             FinalDamageInfo i;
             i.damage = 59;
             tank->OnMakeDamageToObject(i, enemy);
         },
         0},
        {"a hit dealt of 60", 0,
         [&] {
             FinalDamageInfo i;
             i.damage = 60;
             tank->OnMakeDamageToObject(i, enemy);
         },
         1},
        {"a hit dealt of 119", 0,
         [&] {
             FinalDamageInfo i;
             i.damage = 119;
             tank->OnMakeDamageToObject(i, enemy);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gauge is set afresh for each row, so no row depends on what an earlier one added.
        tank->SetKongFuEnergyValue(c.before);
        c.act();
        EXPECT_EQ(tank->kongFuEnergyValue(), c.after);
    }
    // 40 is far from the cap, so an unchanged gauge means the gain was refused and not cut off at
    // 100.
    tank->SetKongFuEnergyValue(40);
    tank->SetEnergyModeFlag(true);
    tank->ImplementDamage(hit, &enemy->entity());
    EXPECT_EQ(tank->kongFuEnergyValue(), 40) << "nothing in energy mode";
    // Energy mode goes off first, so the state set next is the only thing left that can block the
    // gain.
    tank->SetEnergyModeFlag(false);
    core->State = KongFuState::SuperComboMode;
    tank->SetAddEnergyValue();
    EXPECT_EQ(tank->kongFuEnergyValue(), 40) << "nothing during the super combo";
}

TEST_F(KongFuBattle, EnergyModeNeedsAFullGaugeAndDrainsInFiveSteps) {
    tank->SetKongFuEnergyValue(99);
    battle.Frames(1);
    EXPECT_FALSE(tank->secondSkillCD.Enable()) << "the button is off below 100";
    // Calls the server's handler directly, past the disabled button, so the server's own check of
    // the gauge is what is tested.
    tank->SerSecondSkillControl({}, NetFrame::CurrentFrame());
    battle.Frames(2);
    EXPECT_FALSE(tank->EnergyMode()) << "the server drops the command";

    tank->SetKongFuEnergyValue(100);
    battle.Frames(1);
    EXPECT_TRUE(tank->secondSkillCD.Enable());
    tank->ActivateSecondSkill({0, 0});
    battle.Frames(2);
    ASSERT_TRUE(tank->EnergyMode());
    std::vector<int> seen;
    // Each sample, 1.05 seconds after the last, finds the gauge 20 lower, so 100 is used up in
    // five. At 0 the mode ends without another command.
    for (int i = 0; i < 5; ++i) {
        battle.Seconds(1.05);
        seen.push_back(tank->kongFuEnergyValue());
    }
    EXPECT_EQ(seen, (std::vector<int>{80, 60, 40, 20, 0}));
    EXPECT_FALSE(tank->EnergyMode());
}

TEST_F(KongFuBattle, Combo1313IsSixteenPunchesSixAtFourFifthsAndTenAtThreeFifths) {
    NetTankBody* enemy = EnemyInVolume();
    ASSERT_NE(enemy, nullptr);
    RealPunches(100);
    OpenChain();
    Enter("1313");
    RunOut(1.7);  // the opening punch's four hits at 0.2 and the start of the flurry
    // Recording starts only after the opening punch, whose hits would otherwise lead the list. It
    // must also start before the flurry's first hit, or fewer than sixteen would be counted.
    RecordHits(*enemy);
    hits.clear();
    RunOut(3.0);
    // Order and count both matter in this comparison. The sum is 6 x 80 + 10 x 60 = 1080, far
    // below the enemy's 100000 health, so it lives through all sixteen.
    const std::vector<int32_t> expected = {80, 80, 80, 80, 80, 80, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
    EXPECT_EQ(hits, expected);
}

TEST_F(KongFuBattle, EachPunchOfTheBaseAttackWearsTheBrickInFront) {
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("System/ConstructGameSceneModule");
    ASSERT_NE(tmpl, nullptr);
    auto* module = engine::Instantiate(*tmpl)->GetComponent<ConstructGameSceneModule>();
    ConstructRoot* root = module->targetRoot.get();
    root->boundXZ = {4, 4};
    // The cell ahead spans z 1.5 to 4.5; the punch reaches 2.7 from the
    // turret, off the brick's centre line on the side of quadrant 1.
    root->transform().SetPosition({-0.5f, 0, 0});
    // One cell is 3 deep, so the far brick begins at z 4.5, beyond the punch's reach of 2.7.
    ConstructObject* near = module->BuildObjectInRoot("71", {0, 0, 1}, false);
    ConstructObject* far = module->BuildObjectInRoot("71", {0, 0, 2}, false);
    ASSERT_NE(near, nullptr);
    battle.Seconds(0.1);
    Construct_QuadObject* bricks = root->entity().GetComponent<Construct_QuadObject>();
    ASSERT_NE(bricks, nullptr);
    ASSERT_FALSE(bricks->onlyWorkByAPShell);

    core->BaseAttack();
    RunOut(1.0);
    const QuadLife* life = bricks->QuadLifeOf(*near);
    ASSERT_NE(life, nullptr);
    // The numbers count wear upwards from 0, one entry for each quadrant. Only quadrant 1 was
    // struck; the other three stay at 0.
    EXPECT_EQ(*life, (QuadLife{0, 3, 0, 0})) << "three punches, one step each";
    // A null result means that no wear is on record for this brick.
    EXPECT_EQ(bricks->QuadLifeOf(*far), nullptr) << "out of reach";
}

TEST(KongFuPunch, APercentPunchTakesAShareOfHealthWithAFloorOfSixtyPercentOfTheRecord) {
    Damage d;
    d.damage = 200;
    struct Case {
        int32_t health;
        float share;
        int32_t expected;
    };
    // The floor is 60% of 200, or 120. At 100 health the share is only 30, so the floor applies;
    // at 400 the share equals it exactly; above that the share decides.
    const Case cases[] = {{100, 0.3f, 120}, {1000, 0.3f, 300}, {400, 0.3f, 120}, {10000, 0.3f, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        EXPECT_EQ(BaseKongFu::PunchDamageFor(d, c.health, c.share, true).damage, c.expected);
    }
    // Without the percent flag health plays no part: 200 x 0.5 = 100, where a percent punch at the
    // same 100 health would have been lifted to 120.
    EXPECT_EQ(BaseKongFu::PunchDamageFor(d, 100, 0.5f, false).damage, 100) << "a plain multiplier";
    EXPECT_EQ(BaseKongFu::PunchDamageFor(d, 100, 1, false).damage, 200);
}

TEST_F(KongFuBattle, Combo1212HealsSixTenthsOfTheComboDamageTwice) {
    // 333 x 0.6 = 199.8, and the fraction is dropped: each heal gives 199, so health goes from
    // 1000 to 1199 and then 1398.
    turret->kongFuDamage.damage = 333;
    // The maximum lies well above the final 1398, so neither heal is cut short by full health.
    tank->SetMaxHealth(5000);
    tank->SetCurrentHealth(1000);
    OpenChain();
    Enter("1212");
    RunOut(1.7 + 1.1);
    EXPECT_EQ(tank->CurrentHealth(), 1199);
    RunOut(1.0);
    EXPECT_EQ(tank->CurrentHealth(), 1398);
}

TEST(KongFuStyle, Combo031GuardsAboveSixtyPercentAndHealsAtOrBelow) {
    EXPECT_FLOAT_EQ(KongFu_YongChun::GuardFactor(0.61f), 0.2f);
    // The limit itself belongs to the healing side, shown by the negative factor. As a float 0.6
    // is slightly more than the double 0.6, so the comparison must stay in float precision for
    // this to hold.
    EXPECT_FLOAT_EQ(KongFu_YongChun::GuardFactor(0.6f), -0.6f);
}

TEST_F(KongFuBattle, ThePanelHearsTheChainOfTheRealHolder) {
    auto& events = BaseKongFu::Events(*battle.world);
    std::vector<std::string> heard;
    std::vector<engine::Subscription> s;
    s.push_back(events.onStartCombo.Subscribe([&](BaseKongFu&) { heard.push_back("start"); }));
    s.push_back(events.onSetComboDirectKey.Subscribe(
        [&](const std::vector<int>& k) { heard.push_back("keys " + BaseKongFu::KeysText(k)); }));
    s.push_back(events.onSetConfirmCombo.Subscribe([&](bool ok) { heard.push_back(ok ? "ok" : "no"); }));
    s.push_back(events.onFinishComboMode.Subscribe([&] { heard.push_back("finish"); }));
    s.push_back(events.onKongFuHolderDead.Subscribe([&] { heard.push_back("dead"); }));
    OpenChain();
    Enter("23");
    RunOut(1.8);
    // Each key event carries the whole list so far. The second "start" is the confirmed combo
    // beginning after the opening punch, and no "finish" comes between the two steps.
    const std::vector<std::string> expected = {"start", "keys 2", "keys 23", "ok", "start"};
    EXPECT_EQ(heard, expected);
    heard.clear();
    // Death cuts the running chain short: the panel hears "dead" alone, with no "finish" before
    // it, and the core is Idle at once.
    turret->OnDead();
    EXPECT_EQ(heard, std::vector<std::string>{"dead"});
    EXPECT_EQ(core->State, KongFuState::Idle);
}

TEST_F(KongFuBattle, TheTankCannotBeTakenOverMidComboNorPushedByBlasts) {
    EXPECT_TRUE(tank->CanBeControl());
    // Blasts cannot push the tank even before a chain starts, whereas the refusal of control comes
    // only with the chain.
    EXPECT_FALSE(tank->CanBeAddRangeExplosionForce());
    OpenChain();
    EXPECT_FALSE(tank->CanBeControl());
    // While the chain runs, speed and turning both refuse new buffs.
    EXPECT_EQ(tank->BuffSpeed().BuffAddLimit(), BuffLimitType::CantAdd);
    EXPECT_EQ(tank->BuffRotateThreshold().BuffAddLimit(), BuffLimitType::CantAdd);
}

}  // namespace
}  // namespace game
