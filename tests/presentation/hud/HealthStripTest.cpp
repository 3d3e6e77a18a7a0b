// The head-up strips of a stand-alone battle: the manager clones the
// template a life object names, the strip shows hits, heals, armour, badges,
// the low-health flicker and the magazine of the player's own tank, hides a
// foe in a bush, and goes 0.8 s after its object dies. The E101's strip adds
// the rail gun's charge on the player's own tank only.
#include <gtest/gtest.h>

#include <vector>

#include "HudTestSupport.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/DeadType.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/net/FinalDamageInfo.h"
#include "combat/net/TankPropertiesData.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/tools/TimeCD.h"
#include "framework/ui/SpriteFlicker.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "combat/net/BuffInfo.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/TController.h"
#include "presentation/hud/GameTipsCell.h"
#include "presentation/hud/GameTipsPool.h"
#include "presentation/hud/HealthColor.h"
#include "presentation/hud/HealthStrip.h"
#include "presentation/hud/HealthStripManager.h"
#include "presentation/hud/HealthStrip_E101.h"
#include "roster/e101/E101Turret.h"

namespace game {
namespace {

using hudtest::HudBattle;

// The tests place the strip manager in a small battle, spawn a tank, and look up the strip whose
// life object is that tank. They then change the tank's health, armour, buffs or cooldowns, or
// raise its events, and read the resulting widths, colours, texts and visibility from the strip.
// What a strip shows at once is checked straight after the call; what it draws over time is
// checked after running frames or seconds. The local team is static state shared with other tests,
// so the fixture sets it to 1 first and puts it back to 0 at the end. Tanks that need special
// set-up before they spawn are built by hand.
float Width(const engine::RectTransform* r) { return r->sizeDelta().x; }

class HealthStripTest : public ::testing::Test {
protected:
    HealthStripTest() {
        BaseCampObject::SetLocalTeamID(1);
        // Placed before a test spawns its tank, so the manager is there when the life object
        // appears.
        manager = battle.Place<HealthStripManager>("3UI/HealthStripManager");
    }
    ~HealthStripTest() override { BaseCampObject::SetLocalTeamID(0); }

    // The strip made for lo, if any.
    HealthStrip* StripOf(const BaseLifeObject& lo) {
        // Compared by address, so two tanks of the same type are told apart. Null means that the
        // manager made no strip for this object.
        for (HealthStrip* s : manager->GetComponentsInChildren<HealthStrip>(true))
            if (s->lifeObject.get() == &lo) return s;
        return nullptr;
    }
    // By default this makes a foe, since the local team is 1. Each call overwrites the tank
    // member, so a test that spawns twice can reach just the newer tank through it.
    HealthStrip* Spawn(TankType t, bool own = false, int team = 2) {
        tank = battle.SpawnTank(t, own, team);
        return tank ? StripOf(*tank) : nullptr;
    }

    HudBattle battle;
    HealthStripManager* manager = nullptr;
    NetTankBody* tank = nullptr;
};

// A life object that asks for a strip no template bears.
class UnknownStripObject : public BaseLifeObject {
public:
    // The manager looks for a template by this name and finds none, which must leave the object
    // without a strip.
    std::string HasSpecialHPUI() const override { return "HealthStrip3D_Missing"; }
};

TEST_F(HealthStripTest, TheTemplateIsTheOneTheObjectNames) {
    ASSERT_NE(manager, nullptr);
    HealthStrip* plain = Spawn(TankType::E2);
    ASSERT_NE(plain, nullptr);
    // The class and the entity name are both checked: the cast tells which template was cloned,
    // and the name must come out without a clone suffix.
    EXPECT_EQ(dynamic_cast<HealthStrip_E101*>(plain), nullptr);
    EXPECT_EQ(plain->entity().name(), "HealthStrip3D");
    EXPECT_TRUE(plain->entity().activeInHierarchy());

    HealthStrip* e101 = Spawn(TankType::E101);
    ASSERT_NE(e101, nullptr);
    EXPECT_NE(dynamic_cast<HealthStrip_E101*>(e101), nullptr);
    EXPECT_EQ(e101->entity().name(), "HealthStrip3D_E101");

    engine::Entity* e = engine::Entity::Create("Crate");
    e->AddComponent<netcode::NetworkIdentity>();
    auto* crate = e->AddComponent<UnknownStripObject>();
    // Gives the crate a frame to start and be offered to the manager; without it, a missing strip
    // would prove nothing.
    battle.Frames(1);
    EXPECT_EQ(StripOf(*crate), nullptr) << "no template bears its name";
}

TEST_F(HealthStripTest, AHitShowsTheUncappedDamageWithItsEffectIcon) {
    HealthStrip* strip = Spawn(TankType::E2);
    ASSERT_NE(strip, nullptr);
    // No texture is needed, because the test compares sprite addresses and draws nothing.
    engine::Sprite* crit = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f});
    engine::Sprite* blast = engine::Sprite::Create(nullptr, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f});
    strip->crit_sprite = crit;
    strip->blast_sprite = blast;
    struct Case {
        const char* what;
        FinalDamageInfo::ExtraEffectType effect;
        engine::Sprite* icon;  // null: hidden
    };
    // The order matters, as the strip is reused: the plain hit follows a critical one and the
    // bounce follows a blast, so an icon left over from the hit before would be caught.
    const Case cases[] = {
        {"a critical hit", FinalDamageInfo::ExtraEffectType::Crit, crit},
        {"a plain hit", FinalDamageInfo::ExtraEffectType::None, nullptr},
        {"a blast", FinalDamageInfo::ExtraEffectType::Blast, blast},
        {"a bounce without a sprite", FinalDamageInfo::ExtraEffectType::Bounce, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinalDamageInfo info;
        // The two amounts differ on purpose: the text must read -300, from pDamage, and not the
        // 100 in damage.
        info.pDamage = 300;
        info.damage = 100;  // all the health that was left
        info.extraEffect = c.effect;
        tank->DoOnGotDamage(info, nullptr);
        EXPECT_EQ(strip->jumpNumText->text(), "-300");
        EXPECT_EQ(strip->jumpNumText->color(), engine::Color::red);
        EXPECT_EQ(strip->jumpImage->entity().activeSelf(), c.icon != nullptr);
        if (c.icon) {
            EXPECT_EQ(strip->jumpImage->sprite(), c.icon);
        }
    }
}

TEST_F(HealthStripTest, AHealReadsGreenAndTheLagBarFollowsOverOneSecond) {
    HealthStrip* strip = Spawn(TankType::E2);
    ASSERT_NE(strip, nullptr);
    tank->AddOrReduceHealth(-1500);  // 3000 -> 1500
    // Longer than the one-second animation, so both bars rest at half of the full 140, which is
    // 70, before the heal.
    battle.Seconds(1.1);
    EXPECT_FLOAT_EQ(Width(strip->barRect.get()), 70);
    EXPECT_NEAR(Width(strip->redRect.get()), 70, 1e-3);

    tank->AddOrReduceHealth(25);
    EXPECT_EQ(strip->jumpNumText->text(), "+25");
    EXPECT_EQ(strip->jumpNumText->color(), engine::Color::green);
    EXPECT_FALSE(strip->jumpImage->entity().activeSelf()) << "a heal shows no effect icon";
    EXPECT_EQ(strip->hpText->text(), "1525");
    // 1525 / 3000 * 140 is about 71.17. The front bar must have this width straight after the
    // call, with no frame in between.
    const float healed = 1525.0f / 3000.0f * HealthStrip::stripWidth;
    EXPECT_FLOAT_EQ(Width(strip->barRect.get()), healed);
    // Halfway through, the lag bar must lie strictly between 70 and 71.17; standing at either end
    // would mean that it waits or jumps.
    battle.Seconds(0.5);
    EXPECT_GT(Width(strip->redRect.get()), 70);
    EXPECT_LT(Width(strip->redRect.get()), healed);
    // Brings the total to 1.1 s, past the end of the animation, where the lag bar must land on the
    // target width.
    battle.Seconds(0.6);
    EXPECT_FLOAT_EQ(Width(strip->redRect.get()), healed);
    EXPECT_FLOAT_EQ(Width(strip->effectRect.get()), healed);
}

TEST_F(HealthStripTest, AHitDuringTheLagAnimationRestartsItFromWhereTheBarStands) {
    HealthStrip* strip = Spawn(TankType::E2);
    ASSERT_NE(strip, nullptr);
    tank->AddOrReduceHealth(-1500);
    battle.Seconds(0.5);
    // Half a second into the fall from 140 to 70. The width is kept to compare with the start of
    // the next animation.
    const float midway = Width(strip->redRect.get());
    EXPECT_GT(midway, 70);
    EXPECT_LT(midway, 140);
    tank->AddOrReduceHealth(-750);
    // If the animation restarted from 140 or from 70 instead, the bar would visibly jump at the
    // second hit.
    EXPECT_FLOAT_EQ(strip->redStartWidth, midway);
    // 750 of 3000 health is left, a quarter of 140.
    EXPECT_FLOAT_EQ(strip->targetW, 35);
    // The one second counts anew from the second hit, so a full 1.1 s is waited again.
    battle.Seconds(1.1);
    EXPECT_FLOAT_EQ(Width(strip->redRect.get()), 35);
}

TEST_F(HealthStripTest, TheOwnBarFlickersBelowFortyFivePercent) {
    HealthStrip* strip = Spawn(TankType::E2, true, 1);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isHoledObject);
    SpriteFlicker* flicker = strip->flicker.get();
    ASSERT_NE(flicker, nullptr);
    // Called on the strip directly, which gives exact percentages on both sides of the limit
    // without passing through the damage rules.
    strip->SetHealthPercent(0.44f, -10, 1320);
    EXPECT_TRUE(flicker->startFlicker);
    // Exactly 45 % already stops the flicker: the limit itself counts as healthy.
    strip->SetHealthPercent(0.45f, 30, 1350);
    EXPECT_FALSE(flicker->startFlicker);

    HealthStrip* foe = Spawn(TankType::E2, false, 2);
    ASSERT_NE(foe, nullptr);
    // Far below the limit, so ownership is the one thing left that can keep it still.
    foe->SetHealthPercent(0.1f, -10, 300);
    EXPECT_FALSE(foe->flicker->startFlicker) << "only the own strip flickers";
}

TEST_F(HealthStripTest, ArmourAndTheUpgradeBadgeFollowTheObject) {
    HealthStrip* strip = Spawn(TankType::E2);
    ASSERT_NE(strip, nullptr);
    // Each point of armour is 0.7 wide, so 300 points give 210. That is wider than the 140 of the
    // health bar: armour is not capped at the strip's width.
    EXPECT_FLOAT_EQ(Width(strip->armorRect.get()), 300 * 140.0f / 200) << "the template's armour, applied at once";
    tank->AddOrReduceArmor(-200);
    // 100 points are left, and 100 * 0.7 = 70.
    EXPECT_FLOAT_EQ(Width(strip->armorRect.get()), 70);
    EXPECT_FLOAT_EQ(strip->armorRect->sizeDelta().y, HealthStrip::armorStripHeight);

    std::vector<engine::Sprite*> badges;
    for (int i = 0; i < 3; ++i)
        badges.push_back(engine::Sprite::Create(nullptr, engine::Rect(0, 0, 20, 10), {0.5f, 0.5f}));
    for (engine::Sprite* s : badges) strip->highLevelSprites.emplace_back(s);
    struct Case {
        int level;
        bool full;
        bool shown;
        size_t sprite;
        engine::Color color;
    };
    // The badge index is the level less two: level 4 takes sprite 2 and level 2 takes sprite 0,
    // while level 1 has none. Full upgrade colours the level 4 badge but not the level 2 one. The
    // third case follows a coloured badge, so it also shows that the colour goes back to white.
    const Case cases[] = {
        {1, false, false, 0, engine::Color::white},
        {4, true, true, 2, HealthStrip::fullLevelColor},
        {4, false, true, 2, engine::Color::white},
        {2, true, true, 0, engine::Color::white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TankPropertiesData data;
        data.tankOrigionLevel = c.level;
        data.fullUpgraded = c.full;
        strip->OnPropertiesDataSet(data);
        engine::Image* badge = strip->highLevelTankIcon.get();
        EXPECT_EQ(badge->entity().activeSelf(), c.shown);
        // A hidden badge may keep any sprite or colour, so neither is checked.
        if (!c.shown) continue;
        EXPECT_EQ(badge->sprite(), badges[c.sprite]);
        EXPECT_EQ(badge->color(), c.color);
        EXPECT_EQ(badge->rectTransform()->anchoredPosition(), engine::Vector2(0, 152)) << "not the own strip";
    }
}

TEST_F(HealthStripTest, AnAITanksBadgesCountItsLevelInHundreds) {
    struct Case {
        BTAILevel level;
        int badges;
    };
    // Both dodge levels give a single badge, so levels within the same hundred count alike. The
    // last value is no named level and far above the others: it must show no badge, not every one.
    const Case cases[] = {{BTAILevel::Simple, 0},  {BTAILevel::DodgeFire, 1}, {BTAILevel::DodgePVPAI, 1},
                          {BTAILevel::Chasing, 2}, {BTAILevel::Crazy, 3},     {static_cast<BTAILevel>(10000), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        // A fresh tank for each case, so no badge can remain from the level before.
        tank = battle.SpawnTank(TankType::E2, false, 2);
        ASSERT_NE(tank, nullptr);
        auto* setter = tank->GetComponent<TankPropertySetter>();
        if (!setter) setter = tank->entity().AddComponent<TankPropertySetter>();
        setter->btaiLevel = c.level;
        // The level is set after the spawn, when the manager has already seen the tank. Offering
        // it again by hand yields a strip made with the new level.
        HealthStrip* strip = manager->OnAddToLifeObjectPool(*tank);
        ASSERT_NE(strip, nullptr);
        int shown = 0;
        for (const auto& t : strip->titles) shown += t->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.badges);
        EXPECT_TRUE(strip->nickName->entity().activeSelf());
    }
}

TEST_F(HealthStripTest, TheMagazineIconsShowLoadedChargingAndEmptyShots) {
    engine::Entity* e = nullptr;
    {
        // A three-shot magazine on the player's own tank.
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/E2");
        ASSERT_NE(tmpl, nullptr);
        // Built by hand and not through Spawn, because the magazine must be filled in before the
        // server spawns the tank. The strip made then has one icon for each of the three shots.
        e = engine::Instantiate(*tmpl);
        e->AddComponent<JoyStickController>();
        auto* turret = e->GetComponentInChildren<BaseTurret>();
        turret->fireCD.maxShotsNumber = 3;
        turret->fireCD.shotNumber = 3;
        turret->fireCD.chargerCDTime = 1;
        ASSERT_TRUE(battle.server().Spawn(*e));
        battle.Frames(1);
    }
    tank = e->GetComponent<NetTankBody>();
    HealthStrip* strip = StripOf(*tank);
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->shellIcons.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The holder bears the name and is what gets shown, while the icon inside it carries the
        // fill and colour.
        engine::Entity* holder = strip->shellIcons[i]->entity().parent();
        EXPECT_EQ(holder->name(), "Shell" + std::to_string(i));
        EXPECT_TRUE(holder->activeSelf());
    }
    TimeCD& cd = *strip->fireTimeCD();
    cd.StartCoolDown();
    // Each start uses up one shot, so the two calls take the magazine from 3 to 1 and begin
    // charging.
    cd.StartCoolDown();  // one shot left
    ASSERT_EQ(cd.shotNumber, 1);
    battle.Frames(1);
    engine::Image* icons[3] = {strip->shellIcons[0].get(), strip->shellIcons[1].get(), strip->shellIcons[2].get()};
    // With one shot left, index 0 is loaded: full and white. Index 1, equal to the shot count, is
    // charging: partly filled and black. Index 2 waits its turn: empty and black.
    EXPECT_EQ(icons[0]->fillAmount(), 1.0f);
    EXPECT_EQ(icons[0]->color(), engine::Color::white);
    EXPECT_GT(icons[1]->fillAmount(), 0.0f);
    EXPECT_LT(icons[1]->fillAmount(), 1.0f);
    EXPECT_EQ(icons[1]->color(), engine::Color::black);
    EXPECT_EQ(icons[2]->fillAmount(), 0.0f);
    EXPECT_EQ(icons[2]->color(), engine::Color::black);

    // A plain tank has no skill: both skill icons are hidden.
    EXPECT_FALSE(strip->firstSkillImage->entity().parent()->activeSelf());
    EXPECT_FALSE(strip->secondSkillImage->entity().parent()->activeSelf());
    EXPECT_FALSE(strip->nickName->entity().activeSelf()) << "the own strip shows no nickname";
}

TEST_F(HealthStripTest, AFoeInABushHidesItsWholeStripAndATeammateNever) {
    struct Case {
        const char* what;
        int team;
        bool hides;
    };
    const Case cases[] = {{"a foe", 2, true}, {"a teammate", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/E2");
        engine::Entity* e = engine::Instantiate(*tmpl);
        // Added before the spawn, so the tint is already there when the strip is made and can
        // listen to its bush event.
        auto* tint = e->AddComponent<HealthColor>();
        auto* t = e->GetComponent<NetTankBody>();
        // Also set before the spawn, since the strip chooses its bar colour by team.
        t->SetTeamID(c.team);
        ASSERT_TRUE(battle.server().Spawn(*e));
        battle.Frames(1);
        HealthStrip* strip = StripOf(*t);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->healthSprite->color(), c.hides ? strip->enemyForeColor : strip->teammateForeColor);
        // Raised by hand, so the test needs neither a bush nor the tint's start delay.
        tint->onGetInBush.Invoke(true);
        EXPECT_EQ(strip->healthSprite->enabled(), !c.hides);
        EXPECT_EQ(strip->nickName->enabled(), !c.hides);
        tint->onGetInBush.Invoke(false);
        EXPECT_TRUE(strip->healthSprite->enabled());
    }
}

TEST_F(HealthStripTest, TheStripGoesPointEightSecondsAfterDeathOrAtOnceWithItsTarget) {
    HealthStrip* strip = Spawn(TankType::E2);
    ASSERT_NE(strip, nullptr);
    // A handle turns false once its object is destroyed, where the raw pointer would be left
    // dangling.
    engine::Handle<HealthStrip> h(strip);
    // More than the 3000 health a tank has, so it dies from this one change.
    tank->AddOrReduceHealth(-5000);
    ASSERT_TRUE(tank->deadEventSend());
    battle.Seconds(0.7);
    EXPECT_TRUE(h);
    // 0.9 s since death in all. Together with the check at 0.7 s this brackets the 0.8 s from both
    // sides.
    battle.Seconds(0.2);
    EXPECT_FALSE(h);

    HealthStrip* other = Spawn(TankType::E2);
    ASSERT_NE(other, nullptr);
    engine::Handle<HealthStrip> h2(other);
    // Spawn has replaced the tank member, so this removes the second tank. It was never killed, so
    // no death delay applies.
    engine::Object::Destroy(&tank->entity());
    battle.Frames(2);
    EXPECT_FALSE(h2) << "gone with its target";
}

TEST_F(HealthStripTest, TheE101GaugeFillsWithTheChargeOnTheOwnStripOnly) {
    auto* own = dynamic_cast<HealthStrip_E101*>(Spawn(TankType::E101, true, 1));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->railGunChargeCD(), nullptr);
    engine::Image* gauge = own->railGunChargeCDImage.get();
    ASSERT_NE(gauge, nullptr);
    SimpleTimeCD& charge = *own->railGunChargeCD();
    charge.totalCDTime = 2;
    charge.StartCoolDown();
    battle.Seconds(1.0);
    // Read back instead of assuming 0.5, because whole frames need not land exactly on half of the
    // two seconds. The asserts below make sure that it is really mid-charge, where the blend can
    // be told from both ends.
    const float p = charge.CDPercent();
    ASSERT_GT(p, 0.4f);
    ASSERT_LT(p, 0.6f);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), p);
    // While charging, the gauge goes from black towards the charging colour in step with its fill;
    // at 0.5 it has half of that colour's brightness.
    const engine::Color mid = engine::Color::Lerp(engine::Color::black, HealthStrip_E101::kChargingColor, p);
    EXPECT_NEAR(gauge->color().r, mid.r, 1e-5);
    EXPECT_NEAR(gauge->color().g, mid.g, 1e-5);
    EXPECT_EQ(gauge->color().b, 0.0f);
    // A full charge switches to plain red on the next frame, which is not simply the end of the
    // blend.
    charge.FinishCDImmediately();
    battle.Frames(1);
    EXPECT_EQ(gauge->color(), engine::Color::red);

    auto* foe = dynamic_cast<HealthStrip_E101*>(Spawn(TankType::E101, false, 2));
    ASSERT_NE(foe, nullptr);
    EXPECT_FALSE(foe->railGunChargeCDImage->entity().parent()->activeSelf());
    // With no cooldown bound, a foe's strip has no charge to reveal, besides its gauge being
    // hidden.
    EXPECT_EQ(foe->railGunChargeCD(), nullptr);
}

TEST_F(HealthStripTest, ANewBuffShowsItsIconAndOnTheHeldTankATip) {
    // Needed before the first buff arrives, as the tips are read from this pool.
    auto* tips = battle.Place<GameTipsPool>("3UI/GameTipsPool");
    ASSERT_NE(tips, nullptr);
    HealthStrip* strip = Spawn(TankType::E2, true, 1);
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(tank->IsHoldedObject());
    // The first number is the buff's id, by which it is removed further down; the last flag says
    // whether it is positive.
    tank->DoAddBuff(BuffInfo{1, BuffName::BuffSpeed, 5, true});
    tank->DoAddBuff(BuffInfo{2, BuffName::BuffFireLimit, 5, false});
    // One icon for each active buff, in the order in which they were added.
    ASSERT_EQ(strip->buffImages.size(), 2u);
    EXPECT_TRUE(strip->buffImages[0]->entity().activeSelf());
    EXPECT_EQ(strip->buffImages[0]->color(), engine::Color::white) << "a positive buff";
    EXPECT_EQ(strip->buffImages[1]->color(), engine::Color::red) << "a negative buff";
    ASSERT_GE(tips->pool.size(), 2u);
    EXPECT_EQ(tips->pool[0]->text->text(), "加速");
    EXPECT_EQ(tips->pool[1]->text->text(), "开火失效");

    tank->DoRemoveBuff(1);
    tank->DoRemoveBuff(2);
    ASSERT_EQ(strip->buffImages.size(), 1u) << "one icon is kept";
    EXPECT_FALSE(strip->buffImages[0]->entity().activeSelf()) << "and hidden";

    struct Case {
        BuffName name;
        bool positive;
        const char* tip;
    };
    // The same buff reads differently by its sign, as the two health cases show. A number that is
    // no known buff must give an empty text, not an error.
    const Case cases[] = {{BuffName::BuffHealth, true, "回复生命值"},
                          {BuffName::BuffHealth, false, "减少生命值"},
                          {BuffName::BuffSpeed, false, "减速"},
                          {BuffName::BuffInvincible, true, "无敌"},
                          {static_cast<BuffName>(42), true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        EXPECT_EQ(HealthStrip::BuffTipText(static_cast<int>(c.name), c.positive), c.tip);
    }
}

TEST_F(HealthStripTest, TheFullScreenFlashPlaysOnOwnHitsOnlyWhenTheSettingIsOn) {
    auto* flash = battle.Place<TController>("3UI/FullScreenRedFlickUI_A");
    ASSERT_NE(flash, nullptr);
    flash->entity().SetName(HealthStripManager::kRedFlickerName);  // as it stands in a battle scene
    battle.Frames(1);
    Spawn(TankType::E2, true, 1);
    ASSERT_NE(tank, nullptr);
    FinalDamageInfo hit;
    hit.pDamage = hit.damage = 10;
    // Written to the local store and not to the strip, so the value would outlast this test; the
    // key is deleted at the end for that reason.
    LocalDBCtrl::SetBool("BeHitFXProperty", false);
    tank->DoOnGotDamage(hit, nullptr);
    EXPECT_FALSE(flash->Target()->activeSelf()) << "the setting is off by default";
    LocalDBCtrl::SetBool("BeHitFXProperty", true);
    // The same tank is hit again without a new spawn, so the setting must be read at each hit and
    // not once when the strip is made.
    tank->DoOnGotDamage(hit, nullptr);
    EXPECT_TRUE(flash->Target()->activeSelf());
    // Long enough for the flash to end by itself; nothing in the test stops it.
    battle.Seconds(0.6);
    EXPECT_FALSE(flash->Target()->activeSelf()) << "the flash is over";
    LocalDBCtrl::DeleteKey("BeHitFXProperty");
}

TEST_F(HealthStripTest, TheReversingLightsShowWhileTheOwnTankBacks) {
    HealthStrip* strip = Spawn(TankType::E2, true, 1);
    ASSERT_NE(strip, nullptr);
    ASSERT_FALSE(strip->reversingLightsImg.empty());
    // A negative second component means backing. The lights follow on the next frame, not within
    // the event.
    tank->onMove.Invoke({0, -1}, false);
    battle.Frames(1);
    EXPECT_TRUE(strip->reversingLightsImg[0]->enabled());
    tank->onMove.Invoke({0, 1}, true);
    battle.Frames(1);
    // The lights go out by disabling the image; on other strips the whole entity is inactive
    // instead.
    EXPECT_FALSE(strip->reversingLightsImg[0]->enabled());

    HealthStrip* foe = Spawn(TankType::E2, false, 2);
    ASSERT_NE(foe, nullptr);
    EXPECT_FALSE(foe->reversingLightsImg[0]->entity().activeSelf()) << "other strips have none";
}

TEST_F(HealthStripTest, AWorldStripHangsAboveItsTargetInTheAxesOfTheCameraRigsYawRoot) {
    // The yaw root stands three levels above the camera, with a pitch and a rig node between, so
    // the full chain is built for the strip to find it. It exists before the tank spawns.
    engine::Entity* yaw = engine::Entity::Create("YawRoot");
    // A quarter turn moves the forward axis from +z to +x, so an offset applied in world axes
    // would end up in the wrong place.
    yaw->transform().SetRotation(engine::Quaternion::Euler({0, 90, 0}));
    engine::Entity* pitch = engine::Entity::Create("Pitch", &yaw->transform());
    engine::Entity* rig = engine::Entity::Create("Rig", &pitch->transform());
    engine::Entity* cam = engine::Entity::Create("Main Camera", &rig->transform());
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    HealthStrip* strip = Spawn(TankType::E2);
    ASSERT_NE(strip, nullptr);
    // Two metres up and one forward. Turned by the yaw root's 90 degrees, (0, 2, 1) becomes (1, 2,
    // 0), which is added to the target's position.
    strip->pos3dOffset = {0, 2, 1};
    tank->transform().SetPosition({10, 0, 20});
    battle.Frames(1);
    // Measured from the strip's own target and not from the tank's root, since the strip hangs
    // from that point.
    const engine::Vector3 hull = strip->target->position();
    const engine::Vector3 at = strip->transform().position();
    // The offset's forward metre points along the yaw root's forward, +x here.
    EXPECT_NEAR(at.x, hull.x + 1, 1e-4);
    EXPECT_NEAR(at.y, hull.y + 2, 1e-4);
    EXPECT_NEAR(at.z, hull.z, 1e-4);
    const engine::Vector3 facing = strip->transform().forward();
    EXPECT_NEAR(facing.y, -1, 1e-4) << "it lies flat, facing down";
    EXPECT_NEAR(strip->transform().up().x, 1, 1e-4) << "and reads upright along the yaw root's forward";
}

// A tank with one skill, for the place of its skill icon.
class StripSkillTank : public SingleSkillTankBody {
public:
    // These overrides do nothing: the test starts the cooldown itself and looks at the icon alone.
    void InterActivateFirstSkill(const engine::Vector2&) override {}
    void ExcuteFirstSkillCommand(const std::vector<unsigned char>&) override {}
    void SetSkill1Property(int) override {}
};

TEST_F(HealthStripTest, AOneSkillTanksIconTakesThePlaceOfTheSecond) {
    engine::Entity* e = engine::Entity::Create("OneSkill");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/OneSkill");
    // Kinematic, so physics does not move the bare body during the frames.
    e->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    e->AddComponent<JoyStickController>();
    auto* lo = e->AddComponent<StripSkillTank>();
    ASSERT_TRUE(battle.server().Spawn(*e));
    battle.Frames(1);
    HealthStrip* strip = StripOf(*lo);
    ASSERT_NE(strip, nullptr);
    engine::Entity* first = strip->firstSkillImage->entity().parent();
    engine::Entity* second = strip->secondSkillImage->entity().parent();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    // With the second holder hidden, the first is moved onto its position, so that no gap is left.
    EXPECT_EQ(first->transform().localPosition(), second->transform().localPosition());
    // The strip must point at the tank's own cooldown, not at a copy; otherwise the start below
    // would never reach the icon.
    EXPECT_EQ(strip->firstSkillCD(), &lo->firstSkillCD);

    lo->firstSkillCD.StartCoolDown();
    battle.Frames(1);
    EXPECT_LT(strip->firstSkillImage->fillAmount(), 1.0f);
    EXPECT_EQ(strip->firstSkillImage->color(), engine::Color::black);
}

}  // namespace
}  // namespace game
