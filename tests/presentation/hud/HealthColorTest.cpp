// The body tint: the body darkens with health (a wreck is dark grey), pulses
// while invincible and then shows the health it has at the end,
// and hides in a bush from 0.2 s after start, announcing each change once.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "framework/core/Config.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/hud/HealthColor.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

// The tests raise the life object's health and invincibility events by hand, step the world in
// frames of 0.02 s, and then read the hull's material colour, its enabled flag and the recorded
// bush events. The fixture builds a tank with three child renderers, of which the tint should take
// just one. Whether the tank is in a bush comes from a hook in a shared registry, which is
// replaced so that a plain flag decides. The last test builds its own scene, because the effects
// setting has to be changed before the tint is added.
class TintedObject : public BaseLifeObject {};

using BushCheck = std::function<bool(engine::World&, const engine::Vector3&)>;

class HealthColorTest : public ::testing::Test {
protected:
    // The order matters: the renderers, the ignore list and the subscription are all set up before
    // the first frame, in which the tint starts and gathers what it will colour.
    HealthColorTest() {
        engine::Entity* e = engine::Entity::Create("Tank");
        e->AddComponent<netcode::NetworkIdentity>();
        lo = e->AddComponent<TintedObject>();
        hull = engine::Entity::Create("Hull", &e->transform())->AddComponent<engine::MeshRenderer>();
        gun = engine::Entity::Create("Gun", &e->transform())->AddComponent<engine::MeshRenderer>();
        off = engine::Entity::Create("Off", &e->transform())->AddComponent<engine::MeshRenderer>();
        // Disabled before the first frame, so that the tint has a renderer to leave out for this
        // reason and not for being ignored.
        off->SetEnabled(false);
        tint = e->AddComponent<HealthColor>();
        tint->ignoreMeshRenderers.emplace_back(gun);
        bushSub = tint->onGetInBush.Subscribe([this](bool in) { bushEvents.push_back(in); });
        Frames(1);
        lo->onInvincibleStateChanged.Invoke(false);  // past its spawn invincibility
    }
    engine::Color Body() { return hull->material()->color(); }
    // Fixed steps make times countable: ten frames are 0.2 s. The constructor has already run one
    // frame, so a test's own count starts at 0.02 s.
    void Frames(int n) { world.AdvanceFrames(n, 0.02); }

    engine::World world;
    engine::WorldScope scope{world};
    // The replaced hook reads this flag through the captured fixture at each call, so a test moves
    // the tank in or out just by assigning it.
    bool inBush = false;
    testsupport::ScopedValue<BushCheck> bushCheck{CombatHooks::Registry().checkInBush,
                                                  [this](engine::World&, const engine::Vector3&) { return inBush; }};
    TintedObject* lo = nullptr;
    engine::MeshRenderer* hull = nullptr;
    engine::MeshRenderer* gun = nullptr;
    engine::MeshRenderer* off = nullptr;
    HealthColor* tint = nullptr;
    std::vector<bool> bushEvents;
    // Declared last and so destroyed first, while the vector its callback writes to and the world
    // still exist.
    engine::Subscription bushSub;
};

TEST_F(HealthColorTest, TheBodyDarkensWithHealthToDarkGrey) {
    struct Case {
        float percent;
        float grey;
    };
    // The greys lie on 0.1 + 0.9 * percent: half health gives 0.1 + 0.45 = 0.55. A percentage of
    // -0.2 would give -0.08, so the last case shows that health below zero is held at the wreck's
    // 0.1.
    const Case cases[] = {{1, 1}, {0.5f, 0.55f}, {0, 0.1f}, {-0.2f, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        lo->onHealthChanged.Invoke(c.percent, -1, 0);
        EXPECT_EQ(Body(), engine::Color(c.grey, c.grey, c.grey, 1));
    }
    EXPECT_EQ(gun->material()->color(), engine::Color::white) << "an ignored renderer is left alone";
    EXPECT_EQ(tint->meshRenders.size(), 1u) << "only the renderers enabled at start, less the ignored";
}

TEST_F(HealthColorTest, InvincibilityPulsesAndThenShowsTheHealthAtItsEnd) {
    lo->onHealthChanged.Invoke(0.8f, -1, 0);
    // Taken from the tint itself, so the later comparison does not depend on the colour formula.
    const engine::Color at80 = Body();
    lo->onHealthChanged.Invoke(0.4f, -1, 0);
    lo->onInvincibleStateChanged.Invoke(true);
    // The sine has a period of one second. Samples every 0.14 s, from 0.16 s to 0.72 s, catch the
    // pulse both above and below its middle value of 0.7.
    for (int i = 0; i < 5; ++i) {
        Frames(7);
        const float k = 0.7f + 0.3f * std::sin(360.0f * engine::Mathf::Deg2Rad * engine::Time::time());
        EXPECT_NEAR(Body().r, k, 1e-5);
        EXPECT_NEAR(Body().a, k, 1e-5) << "alpha pulses too";
    }
    lo->onHealthChanged.Invoke(0.8f, 1, 0);  // healed while invincible
    lo->onInvincibleStateChanged.Invoke(false);
    // No frame runs between the event and this check, so the event itself must restore the colour.
    // Red should be 0.1 + 0.9 * 0.8 = 0.82; the health at the start of the pulse would give 0.46.
    EXPECT_EQ(Body(), at80) << "the health it has now, not the 40 % of the start";
    Frames(3);
    EXPECT_EQ(Body(), at80) << "no pulse any more";
}

TEST_F(HealthColorTest, TheBushCheckStartsAfterItsIntervalAndAnnouncesEachChangeOnce) {
    inBush = true;
    Frames(8);  // 0.18 s
    EXPECT_TRUE(bushEvents.empty());
    EXPECT_TRUE(hull->enabled());
    // Eleven frames have now run, 0.22 s, just past the interval.
    Frames(2);
    ASSERT_EQ(bushEvents, std::vector<bool>{true});
    EXPECT_TRUE(tint->InBushState());
    EXPECT_FALSE(hull->enabled());
    Frames(20);
    EXPECT_EQ(bushEvents.size(), 1u) << "staying inside raises nothing more";
    inBush = false;
    // A single frame must be enough to notice the exit. The 0.2 s is thus a delay before the first
    // check, not the time between checks.
    Frames(1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(bushEvents, (std::vector<bool>{true, false}));
    EXPECT_TRUE(hull->enabled());
}

TEST_F(HealthColorTest, ATankDyingInABushShowsItsWreck) {
    inBush = true;
    Frames(12);
    ASSERT_FALSE(hull->enabled());
    // The bush flag is still true and no frame follows, so the death event alone has to bring the
    // hull back.
    lo->onHealthChanged.Invoke(0, -100, 0);
    EXPECT_TRUE(hull->enabled());
    EXPECT_EQ(Body(), engine::Color(0.1f, 0.1f, 0.1f, 1));
}

TEST(HealthColorOff, WithEffectsOffNothingIsTintedOrHidden) {
    engine::World world;
    engine::WorldScope scope(world);
    // Set before the component is added, so that the tint finds effects off from its first frame.
    testsupport::ScopedValue<bool> fx(Config::instance().activateFX, false);
    testsupport::ScopedValue<BushCheck> bush(CombatHooks::Registry().checkInBush,
                                             [](engine::World&, const engine::Vector3&) { return true; });
    engine::Entity* e = engine::Entity::Create("Tank");
    e->AddComponent<netcode::NetworkIdentity>();
    auto* lo = e->AddComponent<TintedObject>();
    auto* hull = engine::Entity::Create("Hull", &e->transform())->AddComponent<engine::MeshRenderer>();
    auto* tint = e->AddComponent<HealthColor>();
    // 0.4 s is twice the bush delay, and the hook answers yes throughout, so a running check would
    // have hidden the hull by now.
    world.AdvanceFrames(20, 0.02);
    lo->onHealthChanged.Invoke(0.5f, -1, 0);
    EXPECT_FALSE(tint->enabled());
    EXPECT_TRUE(hull->enabled());
    EXPECT_EQ(hull->material()->color(), engine::Color::white);
}

}  // namespace
}  // namespace game
