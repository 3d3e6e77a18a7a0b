// Life objects on a stand-alone server: hit resolution and its guards, the
// order of a death's announcements and the kill credit, spawn invincibility,
// healing, drowning, the buff entries and the pool.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LifeTestSupport.h"
#include "combat/bodies/NetClientModule.h"
#include "combat/life/Damage.h"
#include "combat/life/ScoreType.h"
#include "combat/life/TestImplementDamage.h"
#include "engine/input/Input.h"
#include "combat/construct/ConstructGameSceneBound.h"
#include "engine/core/Messages.h"
#include "engine/physics/BoxCollider.h"
#include "combat/physics/FloatObject.h"
#include "combat/physics/WaterBubble.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "support/LogCapture.h"
#include "support/ScopedValue.h"
#include "support/TempDir.h"

namespace game {
namespace {

using testing::MakeLifeObject;
using testing::ScriptedDraws;
using testing::StandAloneBattle;
using testing::TestLifeObject;

// Answers "OnDead" below a life object, as a death controller does.
class DeadProbe : public TEngineBehaviour {
public:
    // Reached by message name through the registration below, not by a direct call. Without a log
    // it does nothing.
    void OnDead() {
        if (log) log->push_back("OnDead message");
    }
    std::vector<std::string>* log = nullptr;
};
// Runs during static initialisation, so the message is known before the first test sends it. The
// constant exists only to make the call happen.
const bool kDeadProbe = engine::MessageRegistry::Register("OnDead", &DeadProbe::OnDead);

// Logs its kill credit.
class Attacker : public TestLifeObject {
public:
    // Logs before forwarding, so the entry comes ahead of anything the base does. The forward must
    // stay: the tests also read the attacker's kill count, score and report.
    void OnMakeDamageToObject(const FinalDamageInfo& info, BaseLifeObject* target) override {
        if (log) log->push_back("kill credit");
        TestLifeObject::OnMakeDamageToObject(info, target);
    }
    std::vector<std::string>* log = nullptr;
};

// Real damage takes no random draws, so a hit of 100 costs exactly 100 unless a guard, an injury
// factor or the health left changes it.
Damage RealDamage(int amount) {
    Damage d;
    d.damage = amount;
    d.isRealDamage = true;
    return d;
}

// Records the events of a victim, its attacker's kill credit and the statics.
struct DeathRecorder {
    // The callbacks capture this, so a recorder must stay where it was built: a copy or a move
    // would leave them writing to the old object. Every entry goes into one log, which is what
    // lets a test compare the order across different events.
    explicit DeathRecorder(BaseLifeObject& victim) {
        subs.push_back(victim.onHealthChanged.Subscribe([this](float percent, int change, int health) {
            // std::to_string prints a float with six decimals, which is why the expected text
            // reads 0.000000.
            log.push_back("onHealthChanged " + std::to_string(percent) + " " + std::to_string(change) + " " +
                          std::to_string(health));
        }));
        // This event is static and is raised for any life object, so another object's death during
        // the recording would show up in the log as well.
        subs.push_back(BaseLifeObject::onLifeObjectDead().Subscribe(
            [this](BaseLifeObject&) { log.push_back("onLifeObjectDead"); }));
        subs.push_back(
            victim.onDead.Subscribe([this](DeadType t) { log.push_back("onDead " + std::to_string(int(t))); }));
        subs.push_back(victim.onGotDamageInfo.Subscribe([this](const FinalDamageInfo& i) {
            log.push_back(std::string("onGotDamageInfo") + (i.isFatalDamage ? " fatal" : ""));
        }));
        subs.push_back(BaseLifeObject::onGotDamageInfoGlobal().Subscribe(
            [this](const FinalDamageInfo&, BaseLifeObject&, BaseLifeObject*) {
                log.push_back("onGotDamageInfoGlobal");
            }));
        subs.push_back(victim.onGetDamageFromEntity.Subscribe(
            [this](engine::Entity*) { log.push_back("onGetDamageFromEntity"); }));
        // The probe sits on a child of the victim, so its entry also shows that the message
        // travels down the hierarchy.
        auto* probe = engine::Entity::Create("Wreck", &victim.transform())->AddComponent<DeadProbe>();
        // The probe lives in the world and keeps a plain pointer into this recorder, so the victim
        // must not die after the recorder has gone.
        probe->log = &log;
    }
    std::vector<std::string> log;
    // Declared after the log, so the subscriptions are destroyed first and no callback can outlive
    // the log it writes to.
    std::vector<engine::Subscription> subs;
};

TEST(LifeObjectDeath, AKillAnnouncesTheDeathThenTheHitThenCreditsTheAttacker) {
    StandAloneBattle battle;
    auto* attacker = battle.Spawn<Attacker>(1);
    auto* victim = battle.Spawn(2);
    // Makes the kill count as an AI destroyed; a spawned object otherwise counts as a player, as
    // the next test shows.
    victim->SetControledByPlayer(false);
    // The kill is entered in the attacker's report, so the attacker needs one before the hit.
    attacker->report = std::make_shared<PVPPlayerBattleReport>();
    victim->SetCurrentHealth(300);
    DeathRecorder rec(*victim);
    attacker->log = &rec.log;

    // The return value is the damage really done: 900 asked, 300 left, so 300.
    EXPECT_EQ(victim->ImplementDamage(RealDamage(900), &attacker->entity()), 300);
    // onGetDamageFromEntity is missing on purpose: a fatal hit does not raise it. The 0 after
    // onDead is the DeadType as a number.
    EXPECT_EQ(rec.log, (std::vector<std::string>{
                           "onHealthChanged 0.000000 -300 0",
                           "onLifeObjectDead",
                           "onDead 0",
                           "OnDead message",
                           "onGotDamageInfo fatal",
                           "onGotDamageInfoGlobal",
                           "kill credit",
                       }));
    EXPECT_EQ(victim->cacheDamageSource.get(), &attacker->entity());
    EXPECT_EQ(attacker->KillCount(), 1);
    EXPECT_EQ(attacker->Score(), 1);
    const BattleStatics& statics = *attacker->report->battleStatics;
    EXPECT_EQ(statics.destroy_tank_count, 1);
    EXPECT_EQ(statics.destroy_ai_count, 1);
    EXPECT_EQ(statics.destroy_player_count, 0);
    EXPECT_EQ(statics.cause_damage, 300);  // capped at the health left, not the 900 asked

    rec.log.clear();
    EXPECT_EQ(victim->ImplementDamage(RealDamage(900), &attacker->entity()), 0);  // already dead
    EXPECT_TRUE(rec.log.empty());
}

TEST(LifeObjectDeath, KillsScoreOnlyInAKillCountModeAndCountAPlayersDeath) {
    StandAloneBattle battle;
    // The score type is global, so it is changed only for the length of this test.
    const testsupport::ScopedValue mode(CurrentScoreType(), ScoreType::OccupiedTime);
    auto* attacker = battle.Spawn(1);
    auto* victim = battle.Spawn(2);
    attacker->report = std::make_shared<PVPPlayerBattleReport>();
    victim->report = std::make_shared<PVPPlayerBattleReport>();
    victim->ImplementFatalDamage();  // no attacker: nobody is credited
    auto* second = battle.Spawn(2);
    // Both victims write to one report. A be_destroy_count of 1 after two deaths therefore means
    // that just one of them was entered.
    second->report = victim->report;
    // 5000 is more than the 3000 a spawned object has, so a single hit kills.
    second->ImplementDamage(RealDamage(5000), &attacker->entity());

    EXPECT_EQ(attacker->KillCount(), 1);
    // The kill is still counted, but in this mode it earns no score.
    EXPECT_EQ(attacker->Score(), 0);
    EXPECT_EQ(attacker->report->battleStatics->destroy_player_count, 1);
    EXPECT_EQ(victim->report->battleStatics->be_destroy_count, 1);
}

TEST(LifeObjectDeath, AHitThatLeavesItAliveTellsWhereItCameFrom) {
    StandAloneBattle battle;
    auto* attacker = battle.Spawn(1);
    auto* victim = battle.Spawn(2);
    DeathRecorder rec(*victim);
    EXPECT_EQ(victim->ImplementDamage(RealDamage(1000), &attacker->entity()), 1000);
    // Only the last entry is checked: for a survivor the source is announced after the other
    // events of the hit.
    EXPECT_EQ(rec.log.back(), "onGetDamageFromEntity");
    EXPECT_EQ(victim->CurrentHealth(), 2000);
}

TEST(LifeObjectGuards, FriendsDoNoHarmButOneselfAndIndependentsDo) {
    StandAloneBattle battle;
    auto* a = battle.Spawn(1);
    auto* mate = battle.Spawn(1);
    // Both are on team 1, so the hit is refused and reports no damage.
    EXPECT_EQ(mate->ImplementDamage(RealDamage(100), &a->entity()), 0);
    EXPECT_EQ(a->ImplementDamage(RealDamage(100), &a->entity()), 100);  // its own entity goes through

    // A puppet forced independent is hurt by its team mate, who earns no kill.
    mate->forceIndieObject = true;
    // Capped at the full health of 3000, which also shows that the refused hit above took nothing.
    EXPECT_EQ(mate->ImplementDamage(RealDamage(5000), &a->entity()), 3000);
    EXPECT_TRUE(mate->deadEventSend());
    EXPECT_EQ(a->KillCount(), 0);

    // A source that is no life object counts as hostile.
    engine::Entity* rock = battle.world->CreateEntity("Rock");
    auto* b = battle.Spawn(2);
    EXPECT_EQ(b->ImplementDamage(RealDamage(10), rock), 10);
}

TEST(LifeObjectGuards, SpawnInvincibilityStopsAllButFatalDamageForFiveSeconds) {
    StandAloneBattle battle;
    // The third argument asks for spawn invincibility; the other tests leave it out so that their
    // hits land at once.
    auto* fresh = battle.Spawn(1, {}, true);
    auto* other = battle.Spawn(1, {}, true);
    std::vector<bool> states;
    const auto sub = fresh->onInvincibleStateChanged.Subscribe([&](bool v) { states.push_back(v); });
    // A hit without a source passes the team check, so only the invincibility can stop it here.
    EXPECT_EQ(fresh->ImplementDamage(RealDamage(100), nullptr), 0);
    battle.Frames(294);  // 4.9 s
    EXPECT_TRUE(fresh->invincible());
    EXPECT_EQ(fresh->ImplementDamage(RealDamage(100), nullptr), 0);
    other->ImplementFatalDamage();  // a million, through invincibility
    EXPECT_EQ(other->CurrentHealth(), 0);
    EXPECT_TRUE(other->deadEventSend());
    // 294 + 7 = 301 frames at 60 a second, just past the 5 s limit.
    battle.Frames(7);
    EXPECT_FALSE(fresh->invincible());
    // The subscription was made after spawning, so only the switch to vulnerable is seen, and only
    // once.
    EXPECT_EQ(states, std::vector<bool>{false});
    EXPECT_EQ(fresh->ImplementDamage(RealDamage(100), nullptr), 100);

    fresh->SetInvincible(1);
    EXPECT_EQ(fresh->ImplementDamage(RealDamage(100), nullptr), 0);
    // 61 frames are a little over the one second asked for.
    battle.Frames(61);
    EXPECT_EQ(fresh->ImplementDamage(RealDamage(100), nullptr), 100);
}

TEST(LifeObjectHealth, HealsStopAtFullHealthAndNeverRaiseTheDead) {
    StandAloneBattle battle;
    auto* lo = battle.Spawn();
    // Sets both the maximum and the current health: 2000 - 500 + 300 gives the 1800 expected
    // below.
    lo->InitSetHP(2000);
    EXPECT_EQ(lo->maxHealth(), 2000);
    lo->ImplementDamage(RealDamage(500), nullptr);
    lo->AddHealth(300);
    EXPECT_EQ(lo->CurrentHealth(), 1800);
    // 1800 + 999 would be 2799; the heal is cut at the maximum of 2000.
    lo->AddHealth(999);
    EXPECT_EQ(lo->CurrentHealth(), 2000);
    EXPECT_FLOAT_EQ(lo->LifePercent(), 1.0f);
    lo->ImplementFatalDamage();
    lo->AddHealth(500);
    EXPECT_EQ(lo->CurrentHealth(), 0);
}

TEST(LifeObjectHealth, ArmourWearsDownAndStaysAtNothing) {
    StandAloneBattle battle;
    auto* lo = battle.Spawn();
    // Set before subscribing, so the 100 does not appear among the recorded values.
    lo->SetArmor(100);
    std::vector<int> armour;
    const auto sub = lo->onArmorChanged.Subscribe([&](int a) { armour.push_back(a); });
    Damage d;
    d.ap = 150;
    d.isCapped = true;
    // This hit is not real damage and so draws random numbers. The script fixes both draws and
    // must be in place before the hit.
    ScriptedDraws draws({1.0f, 1.0f});  // no blast, no critical
    // An ap of 150 against 100 armour stops at 0 instead of going to -50.
    lo->ImplementDamage(d, nullptr);
    EXPECT_EQ(lo->armor(), 0);
    lo->AddOrReduceArmor(50);  // nothing left to add to
    EXPECT_EQ(lo->armor(), 0);
    // A single entry: the refused attempt to add armour raises no event either.
    EXPECT_EQ(armour, std::vector<int>{0});
}

TEST(LifeObjectHealth, InjuryFactorScalesHitsUntilItRunsOut) {
    StandAloneBattle battle;
    auto* lo = battle.Spawn();
    lo->SetInjuryFactor(0.5f, 1.0f);
    // 1000 * 0.5 = 500. The 2500 left is more than the next hit, so the cap at the remaining
    // health cannot blur the second result.
    EXPECT_EQ(lo->ImplementDamage(RealDamage(1000), nullptr), 500);
    battle.Frames(61);
    EXPECT_FLOAT_EQ(lo->InjuryFactor, 1.0f);
    EXPECT_EQ(lo->ImplementDamage(RealDamage(1000), nullptr), 1000);
}

TEST(LifeObjectServerOnly, OffTheServerNothingChangesAndTheServerOnlyCallsWarn) {
    // A bare world rather than a stand-alone battle, so no server is active.
    engine::World world;
    engine::WorldScope scope(world);
    auto* lo = MakeLifeObject(1);
    // A tick of zero seconds starts the object without letting time pass. The log capture begins
    // afterwards, so it holds only what the calls below write.
    world.Tick(0);
    testsupport::LogCapture log;
    EXPECT_EQ(lo->ImplementDamage(RealDamage(100), nullptr), 0);
    EXPECT_TRUE(log.lines.empty());  // the usual entry is silent
    lo->AddHealth(10);
    lo->ImplementFatalDamage();
    lo->SetInvincible(3);
    lo->InitSetHP(10);
    EXPECT_EQ(lo->SerImplementDamage(RealDamage(100), nullptr, true), 0);
    // The warnings are matched by their exact text, parameter types included, so changing one of
    // these signatures or its warning text means changing this list.
    for (const char* signature : {"void BaseLifeObject::AddHealth(int)", "void BaseLifeObject::ImplementFatalDamage()",
                                  "void BaseLifeObject::SetInvincible(float)", "void BaseLifeObject::InitSetHP(int)",
                                  "int BaseLifeObject::SerImplementDamage(Damage,Entity,bool)"}) {
        SCOPED_TRACE(signature);
        EXPECT_TRUE(
            log.Contains(std::string("[Server] function '") + signature + "' called when server was not active"));
    }
    EXPECT_EQ(lo->CurrentHealth(), 3000);
    EXPECT_FALSE(lo->deadEventSend());
}

TEST(LifeObjectDeath, TheRevivesNoticeKillsTheLocalPlayersTankOnce) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* mine = MakeLifeObject(1);
    int deaths = 0;
    // Adds one only for a death by damage; a death of another type would leave the count
    // unchanged.
    const auto sub = mine->onDead.Subscribe([&](DeadType t) { deaths += t == DeadType::DamageDead; });
    NetClientModule::Singleton().OnRevive(ReviveNetWorkInfo{6});  // no local tank yet: nothing
    BaseCampObject::SetLocalCampObject(mine);
    NetClientModule::Singleton().OnRevive(ReviveNetWorkInfo{6});
    // The tank is already dead, so a repeated notice must not announce the death again.
    NetClientModule::Singleton().OnRevive(ReviveNetWorkInfo{6});
    EXPECT_EQ(deaths, 1);
}

TEST(LifeObjectDeath, LeavingAConstructMapIsFatal) {
    StandAloneBattle battle;
    auto* lo = battle.Spawn();
    auto* collider = lo->entity().AddComponent<engine::BoxCollider>();
    auto* bound = battle.world->CreateEntity("Bound")->AddComponent<ConstructGameSceneBound>();
    // The trigger callback is called directly instead of moving the collider through physics. It
    // finds the life object from the collider alone.
    bound->OnTriggerExit(*collider);
    EXPECT_EQ(lo->CurrentHealth(), 0);
    EXPECT_TRUE(lo->deadEventSend());
}

// A life object with buoyancy, in a stand-alone battle.
struct Swimmer {
    // The callback captures this, so a Swimmer must not be copied or moved once built. Each one
    // spawns its own life object in the battle it is given.
    explicit Swimmer(StandAloneBattle& battle) : lo(battle.Spawn()) {
        floater = lo->entity().AddComponent<FloatObject>();
        // A height that is not the default position's, so the test can tell that the bubble took
        // it from here.
        floater->waterY = 2;
        sub = lo->onDead.Subscribe([this](DeadType t) { deaths.push_back(t); });
    }
    TestLifeObject* lo;
    FloatObject* floater;
    std::vector<DeadType> deaths;
    engine::Subscription sub;
};

TEST(LifeObjectWater, SinkingDrownsAfterOneAndEightTenthsSecondsWithoutHurting) {
    StandAloneBattle battle;
    Swimmer s(battle);
    s.floater->SetInWater(true);
    s.floater->SetInWaterPercent(0.5f);
    EXPECT_TRUE(s.lo->inWater);
    EXPECT_FALSE(s.lo->totallyInWater);
    // 0.99 already counts as fully under water and starts the drowning time; 0.5 does not.
    s.floater->SetInWaterPercent(0.99f);
    EXPECT_TRUE(s.lo->totallyInWater);
    // Stops the test if there is no bubble, since the next lines dereference it.
    ASSERT_TRUE(s.lo->waterBubble);
    EXPECT_TRUE(s.lo->waterBubble->emitting);
    EXPECT_FLOAT_EQ(s.lo->waterBubble->waterY, 2);
    battle.Frames(107);  // 1.78 s
    EXPECT_TRUE(s.deaths.empty());
    // 107 + 3 = 110 frames, or 1.83 s, just past the limit of 1.8 s.
    battle.Frames(3);
    EXPECT_EQ(s.deaths, std::vector<DeadType>{DeadType::DrownDead});
    // Drowning ends the life without touching health, so health above zero does not prove that an
    // object is alive.
    EXPECT_EQ(s.lo->CurrentHealth(), 3000);
}

TEST(LifeObjectWater, FloatingOutInTimeOrSurvivingWaterSpares) {
    StandAloneBattle battle;
    Swimmer floats(battle);
    floats.floater->SetInWater(true);
    floats.floater->SetInWaterPercent(1);
    // One second under water, well short of the 1.8 s it takes to drown.
    battle.Frames(60);
    floats.floater->SetInWaterPercent(0.5f);
    EXPECT_FALSE(floats.lo->waterBubble->emitting);
    floats.floater->SetInWater(false);
    EXPECT_FALSE(floats.lo->inWater);

    Swimmer amphibian(battle);
    // Set before it goes under, since the bubble would otherwise be made at that moment.
    amphibian.lo->canAliveInWater = true;
    amphibian.floater->SetInWaterPercent(1);
    EXPECT_TRUE(amphibian.lo->totallyInWater);
    EXPECT_FALSE(amphibian.lo->waterBubble);

    // Four seconds, more than twice the drowning time, so a countdown still running for either one
    // would have finished.
    battle.Frames(240);
    EXPECT_TRUE(floats.deaths.empty());
    EXPECT_TRUE(amphibian.deaths.empty());
}

TEST(LifeObjectBuffEntries, IdsCountUpAndEntriesComeAndGo) {
    StandAloneBattle battle;
    auto* lo = battle.Spawn();
    std::vector<int> removed;
    std::vector<int> added;
    const auto r = lo->onRemoveBuffInfo.Subscribe([&](int id) { removed.push_back(id); });
    const auto a = lo->onAddBuffInfo.Subscribe([&](const BuffInfo& i) { added.push_back(i.buffID); });
    // Each entry takes its ID from the object's counter, which starts at 0 and afterwards holds
    // the next free ID.
    for (float duration : {0.1f, 0.1f, 1.0f}) {
        const int id = lo->RequestBuffID();
        lo->SendAddBuff(BuffInfo{id, BuffName::BuffSpeed, duration, true});
    }
    EXPECT_EQ(added, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(lo->buffID, 3);

    lo->SendRemoveBuff(42);  // not there: still raised
    EXPECT_EQ(removed, std::vector<int>{42});
    // Seven frames are about 0.117 s, past the two durations of 0.1 s but far from the third of 1
    // s.
    battle.Frames(7);  // the two short ones run out in the same frame: one event, with the counter
    EXPECT_EQ(removed, (std::vector<int>{42, 3}));
    // Stops the test on a wrong size, because the next line reads the first entry.
    ASSERT_EQ(lo->buffInfoPool().size(), 1u);
    EXPECT_EQ(lo->buffInfoPool()[0].buffID, 2);
    lo->SendRemoveBuff(2);
    EXPECT_TRUE(lo->buffInfoPool().empty());
}

TEST(LifeObjectBuffEntries, AClientKeepsNoEntriesOfItsOwn) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* lo = MakeLifeObject();
    lo->SendAddBuff(BuffInfo{0, BuffName::BuffSpeed, 1, true});
    EXPECT_TRUE(lo->buffInfoPool().empty());
}

TEST(LifeObjectPool, StartedObjectsJoinOnceAndLeaveWhenDestroyed) {
    StandAloneBattle battle;
    int added = 0, removed = 0;
    // Subscribed before the first spawn, so that every object that joins is counted.
    const auto a = BaseLifeObject::onAddToLifeObjectPool().Subscribe([&](BaseLifeObject&) { ++added; });
    const auto r = BaseLifeObject::onRemoveFromLifeObjectPool().Subscribe([&](BaseLifeObject&) { ++removed; });
    auto* one = battle.Spawn(1);
    auto* two = battle.Spawn(2);
    auto* three = battle.Spawn(2);
    // The object joined when it started, so adding it again must neither raise the event nor make
    // a second entry.
    BaseLifeObject::AddToPool(*one);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(BaseLifeObject::LifeObjectsPool().size(), 3u);

    three->ImplementFatalDamage();
    EXPECT_EQ(BaseLifeObject::GetAlivedLifeObjects().size(), 2u);
    // Of the two objects on the other team one is dead, which leaves only the living one.
    const auto enemies = BaseLifeObject::GetAlivedEnemyLifeObjects(*one);
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0].get(), two);

    engine::Object::Destroy(&two->entity());
    // The destroyed object leaves the pool once a frame has run, so the counts are read after it.
    battle.Frames(1);
    EXPECT_EQ(removed, 1);
    // The dead object is still in the pool: death only drops it from the lists of the living,
    // while destruction removes it.
    EXPECT_EQ(BaseLifeObject::LifeObjectsPool().size(), 2u);
}

TEST(LifeObjectPool, CompareToOrdersByDistanceFromTheReferencePoint) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* near = MakeLifeObject(0, {1, 0, 0});
    auto* far = MakeLifeObject(0, {0, 0, 5});
    // The reference point is static and shared by all comparisons, so it has to be set before
    // comparing or sorting.
    BaseLifeObject::comparePos() = {0, 0, 0};
    EXPECT_EQ(far->CompareTo(*near), 1);
    EXPECT_EQ(near->CompareTo(*far), -1);
    EXPECT_EQ(near->CompareTo(*near), 0);
    // From here the object at z = 5 is 1 m away and the one at x = 1 about 6.08 m, so the order
    // turns round.
    BaseLifeObject::comparePos() = {0, 0, 6};
    EXPECT_EQ(far->CompareTo(*near), -1);
}

TEST(LifeObjectTools, TheQKeyHitsTheObjectTenTimes) {
    StandAloneBattle battle;
    auto* lo = battle.Spawn();
    auto* tool = lo->entity().AddComponent<TestImplementDamage>();
    tool->dam = RealDamage(100);
    // Lets the tool start before the key goes down.
    battle.Frames(1);
    engine::Input::Script().PressKey(engine::KeyCode::Q);
    battle.Frames(3);
    // Ten hits of 100 take 3000 down to 2000. Three frames pass after the press, so the hits come
    // once per press and not once per frame.
    EXPECT_EQ(lo->CurrentHealth(), 2000);
}

TEST(LifeObjectTemplate, ATemplateSetsHealthArmourAndTheRest) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* lo = MakeLifeObject();
    // The current health differs from the maximum, so a load that refilled it would be noticed.
    // The values are read back without a tick, straight from the overwrite.
    engine::ComponentRegistry::FromJsonOverwrite(*lo, {{"maxHealth", 5000},
                                                       {"currentHealth", 4000},
                                                       {"armor", 120},
                                                       {"innerDefence", 30},
                                                       {"bouncingRate", 0.25},
                                                       {"invincibleTime", 2},
                                                       {"canAliveInWater", true},
                                                       {"teamID", 2},
                                                       {"controledByPlayer", false}});
    EXPECT_EQ(lo->maxHealth(), 5000);
    EXPECT_EQ(lo->CurrentHealth(), 4000);
    EXPECT_EQ(lo->armor(), 120);
    EXPECT_EQ(lo->innerDefence, 30);
    EXPECT_FLOAT_EQ(lo->bouncingRate, 0.25f);
    EXPECT_FLOAT_EQ(lo->invincibleTime, 2);
    EXPECT_TRUE(lo->canAliveInWater);
    EXPECT_EQ(lo->teamID(), 2);
    EXPECT_FALSE(lo->controledByPlayer());
}

// A client in an online battle scene, with a data folder of its own.
class LifeObjectNames : public ::testing::Test {
protected:
    // Order matters: the data path is set before the preferences reload, so that they come from
    // the temporary folder, and the scene is written and the resource root set before the scene
    // loads. The world is already in scope, since members are built before SetUp.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        resources_.Write("Scenes/Game_OL_1.scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(resources_.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Game_OL_1"));
    }
    // The paths are global and the temporary folders vanish with the fixture, so both are reset
    // here. The reload comes last, to drop the preferences read from the temporary folder.
    void TearDown() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    // Name, seat and control are set before the tick because the object settles its shown name
    // when it starts. Setting them afterwards would test nothing.
    TestLifeObject* Started(int seat, bool player) {
        auto* lo = MakeLifeObject();
        lo->SetNickName("Bob");
        lo->SetSeatID(seat);
        lo->SetControledByPlayer(player);
        world_.Tick(0);
        return lo;
    }
    // The folders are declared before the world, so they are destroyed after it; the scope comes
    // last and ends before its world does.
    testsupport::TempDir data_;
    testsupport::TempDir resources_;
    engine::World world_;
    engine::WorldScope scope_{world_};
};

TEST_F(LifeObjectNames, AnAIIsARobotOnAClientOfAnOnlineBattle) {
    // The expected text is looked up rather than written out, so the test holds in whatever
    // language is loaded.
    EXPECT_EQ(Started(1, false)->nickName(), Localization::Get("Robot"));
    EXPECT_EQ(Started(1, true)->nickName(), "Bob");
}

TEST_F(LifeObjectNames, PlaceholderNamesStandInForTheSeatsWhileAsked) {
    LocalDBCtrl::SetBool("fake_name", true);
    // The number shown is the seat plus one, as seats count from 0.
    EXPECT_EQ(Started(0, true)->nickName(), "玩家1");
    // An AI gets the seat's placeholder too, so the placeholder takes precedence over the robot
    // name.
    EXPECT_EQ(Started(5, false)->nickName(), "玩家6");
    // Seat 6 is past the seats with placeholders, so the object keeps its own name.
    EXPECT_EQ(Started(6, true)->nickName(), "Bob");
}

}  // namespace
}  // namespace game
