// A host (server with its own client) and a remote client, each a world on
// the manual clock, over loopback: health, armour, invincibility, score and
// deaths reach the client through the synchronised variables and their
// hooks, the host runs its hooks at once and only once, and the holder rule
// picks one peer per object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/bodies/NetServerModule.h"
#include "support/BattlePeers.h"
#include "LifeTestSupport.h"
#include "combat/life/Damage.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

using testing::BattlePeer;
using testing::kFrame;
using testing::kLifeAsset;
using testing::MakeLifeObject;
using testing::PumpUntil;
using testing::ScriptedDraws;
using testing::TestLifeObject;

// What a life object's events said, in order.
struct EventLog {
    // The callbacks capture this, so a log must stay where it was built: a copied or moved one
    // would still write into the old address. The strings pushed here are compared word for word
    // by the tests.
    explicit EventLog(BaseLifeObject& lo) {
        // Gives the change first and the resulting health second, so a loss of 250 from 3000 reads
        // "health -250 2750".
        subs.push_back(lo.onHealthChanged.Subscribe([this](float, int change, int health) {
            lines.push_back("health " + std::to_string(change) + " " + std::to_string(health));
        }));
        subs.push_back(lo.onArmorChanged.Subscribe([this](int a) { lines.push_back("armour " + std::to_string(a)); }));
        subs.push_back(lo.onInvincibleStateChanged.Subscribe(
            [this](bool v) { lines.push_back(v ? "invincible" : "vulnerable"); }));
        // The death type is logged as its number: the tests see 0 after fatal damage and 1 after
        // drowning.
        subs.push_back(lo.onDead.Subscribe([this](DeadType t) { lines.push_back("dead " + std::to_string(int(t))); }));
    }
    std::vector<std::string> lines;
    std::vector<engine::Subscription> subs;
};

// Sets up three objects that differ in who controls them: owned belongs to the remote player's
// connection, hostsOwn to the host's local one, and ai to no connection. The members point at the
// host's objects; the client's counterparts are found through CopyOf.
class TwoPeerLife : public ::testing::Test {
protected:
    void SetUp() override {
        toClient = testing::JoinHostAndClient(
            host, client, [&] { NetServerModule::RegisterHandlers(host.server()); },
            [&] {
                // The client builds its copies here, under the same asset id that MakeLifeObject
                // gives the originals. The handler ignores the spawn info, so a copy starts with
                // the default team and name.
                client.client().RegisterSpawnHandler(
                    kLifeAsset, [](const netcode::SpawnInfo&) { return &MakeLifeObject()->entity(); });
            },
            1.0 / 60.0);
        ASSERT_NE(toClient, nullptr);

        // MakeLifeObject creates in the current world, so the host's world has to be current while
        // the originals are made.
        engine::WorldScope scope(*host.world);
        owned = MakeLifeObject(1, {}, "PlayerTank");
        ASSERT_TRUE(host.server().AddPlayerForConnection(*toClient, owned->entity()));
        ai = MakeLifeObject(2, {}, "AITank");
        ai->SetControledByPlayer(false);
        ASSERT_TRUE(host.server().Spawn(ai->entity()));
        hostsOwn = MakeLifeObject(2, {}, "HostTank");
        ASSERT_TRUE(host.server().AddPlayerForConnection(*host.server().localConnection(), hostsOwn->entity()));
        // Waits until all three copies exist, which lets the tests use CopyOf without checking for
        // null.
        ASSERT_TRUE(Pump([&] { return CopyOf(owned) && CopyOf(ai) && CopyOf(hostsOwn); }));
    }

    bool Pump(const std::function<bool()>& done) { return PumpUntil(peers, done, kFrame); }
    // Finds the client's object by the net id it shares with the original; gives null while the
    // client has not spawned it.
    TestLifeObject* CopyOf(const TestLifeObject* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().GetComponent<TestLifeObject>() : nullptr;
    }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    netcode::NetworkConnection* toClient = nullptr;
    TestLifeObject* owned = nullptr;
    TestLifeObject* ai = nullptr;
    TestLifeObject* hostsOwn = nullptr;
};

TEST_F(TwoPeerLife, HealthAndArmourReachTheClientWithTheirHooks) {
    TestLifeObject* copy = CopyOf(owned);
    // Both logs start after SetUp, so nothing from spawning shows up in them.
    EventLog onClient(*copy);
    EventLog onHost(*owned);
    {
        engine::WorldScope scope(*host.world);
        // Ends the invincibility the tank spawned with before it is hit, which gives the host log
        // its first line.
        owned->SerSetInvincible(false);
        owned->SetArmor(300);
        Damage d;
        d.ap = 200;
        d.isCapped = true;
        // Scripting the random draw makes the hit repeatable: ap 200 against armour 300 costs 250
        // health and 200 armour, leaving 2750 of 3000 and 100 of 300.
        ScriptedDraws draws({0.9f});
        EXPECT_EQ(owned->ImplementDamage(d, nullptr), 250);
    }
    // The host's hooks ran at once, each once.
    EXPECT_EQ(onHost.lines, (std::vector<std::string>{"vulnerable", "armour 300", "health -250 2750", "armour 100"}));
    // The client never sees armour 300, because it was overwritten on the host before anything was
    // sent.
    ASSERT_TRUE(Pump([&] { return copy->CurrentHealth() == 2750 && copy->armor() == 100 && !copy->invincible(); }));
    // One delta carries the latest values, read in declaration order.
    EXPECT_EQ(onClient.lines, (std::vector<std::string>{"health -250 2750", "armour 100", "vulnerable"}));

    // The client cannot hurt anything itself.
    {
        engine::WorldScope scope(*client.world);
        Damage d;
        d.isRealDamage = true;
        EXPECT_EQ(copy->ImplementDamage(d, nullptr), 0);
        EXPECT_EQ(copy->CurrentHealth(), 2750);
    }

    // Drops the lines of the first hit, so that the next comparison holds only what the death
    // sends.
    onClient.lines.clear();
    {
        engine::WorldScope scope(*host.world);
        owned->ImplementFatalDamage();
    }
    ASSERT_TRUE(Pump([&] { return copy->deadEventSend(); }));
    // The change is measured from the client's own last value, 2750, down to 0, and the health
    // line comes before the death.
    EXPECT_EQ(onClient.lines, (std::vector<std::string>{"health -2750 0", "dead 0"}));
    EXPECT_EQ(onHost.lines.back(), "dead 0");
}

// Health stays at 3000 on the client, so this death cannot be inferred from a health hook and has
// to arrive by itself.
TEST_F(TwoPeerLife, DrowningIsAnnouncedToTheClientsWithoutAnyHealthChange) {
    TestLifeObject* copy = CopyOf(ai);
    EventLog onClient(*copy);
    {
        engine::WorldScope scope(*host.world);
        ai->SerDrownDead();
    }
    ASSERT_TRUE(Pump([&] { return copy->deadEventSend(); }));
    EXPECT_EQ(onClient.lines, std::vector<std::string>{"dead 1"});
    EXPECT_EQ(copy->CurrentHealth(), 3000);
}

TEST_F(TwoPeerLife, TheHostsScoreHookRunsOnceEvenWhenItSetsTheScoreAgain) {
    std::vector<int> hostScores, clientScores;
    // One callback serves both worlds and tells the two objects apart by address.
    const auto onScore = [&](BaseLifeObject* lo) {
        if (lo == hostsOwn) {
            hostScores.push_back(lo->Score());
            lo->SetScore(lo->Score() + 1);  // guarded: no second hook
        } else if (lo == CopyOf(hostsOwn)) {
            clientScores.push_back(lo->Score());
        }
    };
    // The event is looked up per world, so the host and the client each need their own
    // subscription.
    const auto onHost = BaseCampObject::onScoreChange(*host.world).Subscribe(onScore);
    const auto onClient = BaseCampObject::onScoreChange(*client.world).Subscribe(onScore);
    {
        engine::WorldScope scope(*host.world);
        hostsOwn->SetScore(3);
    }
    // SetScore(3) runs the hook with 3, and the nested call stores 4 without running it again: one
    // entry, yet the score ends at 4.
    EXPECT_EQ(hostScores, std::vector<int>{3});
    EXPECT_EQ(hostsOwn->Score(), 4);
    ASSERT_TRUE(Pump([&] { return CopyOf(hostsOwn)->Score() == 4; }));
    // Both changes happened before the next send, so the client's hook sees 4 alone and never 3.
    EXPECT_EQ(clientScores, std::vector<int>{4});
}

TEST_F(TwoPeerLife, EachObjectIsHeldByOnePeer) {
    struct Case {
        const char* what;
        bool onHost;
        TestLifeObject* object;
        bool lost;
        bool held;
    };
    // Each row names the host's object; rows with onHost false test the client's copy of it.
    const Case cases[] = {
        {"a remote player's tank on the server", true, owned, false, false},
        {"the same taken over", true, owned, true, true},
        {"the remote player's tank on its client", false, owned, false, true},
        {"the same taken over, on its client", false, owned, true, false},
        {"an AI tank on the server", true, ai, false, true},
        {"an AI tank on the client", false, ai, false, false},
        {"the host's own tank", true, hostsOwn, false, true},
        {"the host's tank on the remote client", false, hostsOwn, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLifeObject* o = c.onHost ? c.object : CopyOf(c.object);
        ASSERT_NE(o, nullptr);
        o->lostLocalControl = c.lost;
        EXPECT_EQ(o->IsHoldedObject(), c.held);
        // Taking over flips IsHoldedObject but leaves IsRealHolderObject as it was. The remote
        // player's tank on the server goes from not held to held, while the real holder stays
        // false there and true on the client.
        EXPECT_EQ(o->IsRealHolderObject(), c.held != c.lost);
        // The rows share the same three objects, so a flag left set would spoil a later row.
        o->lostLocalControl = false;
    }
}

}  // namespace
}  // namespace game
