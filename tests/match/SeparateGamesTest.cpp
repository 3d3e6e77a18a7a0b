// Two games in one process, as a host and its clients run in a test: a death
// in one world is that world's alone. The other world's stand-alone reviver
// does not mark the dead tank, none of its game-wide events fire, and its
// own timers run on as if nothing happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bodies/BaseTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/Damage.h"
#include "combat/life/DeadController.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "match/game/EnemyTankReviveController.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

constexpr double kSeparateFrame = 1.0 / 60.0;

class SeparateGamesTank : public BaseTankBody {};

// One stand-alone game: a server with no client, on the manual clock.
class Game {
public:
    Game() {
        engine::WorldScope scope(world);
        netcode::ServerOptions options;
        options.port = 0;
        options.acceptRemoteClients = false;
        server().Listen(options);
    }
    ~Game() {
        engine::WorldScope scope(world);
        server().Shutdown();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    netcode::NetworkServer& server() { return world.Service<netcode::NetworkServer>(); }

    // A started tank of the team with its death controller, its spawn
    // invincibility over.
    SeparateGamesTank* Tank(int team) {
        engine::WorldScope scope(world);
        engine::Entity* e = world.CreateEntity("Tank");
        e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/SeparateGamesTank");
        e->AddComponent<engine::Rigidbody>();
        auto* tank = e->AddComponent<SeparateGamesTank>();
        tank->SetTeamID(team);
        e->AddComponent<DeadController>();
        server().Spawn(*e);
        world.Tick(0);
        tank->SerSetInvincible(false);
        return tank;
    }
    void AddReviver() { world.CreateEntity("Reviver")->AddComponent<EnemyTankReviveController>(); }
    void Seconds(double s) { world.AdvanceSeconds(s, kSeparateFrame); }

    engine::World world;
};

// A hit no armour or invincibility stops, more than any tank's health.
void Kill(BaseLifeObject& victim, BaseLifeObject* attacker) {
    Damage d;
    d.isRealDamage = true;
    d.damage = 1000000;
    victim.ImplementDamage(d, attacker ? &attacker->entity() : nullptr);
}

// The game-wide events of one world, as they fire.
struct WorldEvents {
    explicit WorldEvents(engine::World& world) {
        subs.push_back(
            BaseLifeObject::onLifeObjectDead(world).Subscribe([this](BaseLifeObject&) { lines.push_back("dead"); }));
        subs.push_back(BaseLifeObject::onGotDamageInfoGlobal(world).Subscribe(
            [this](const FinalDamageInfo&, BaseLifeObject&, BaseLifeObject*) { lines.push_back("hit"); }));
        subs.push_back(BaseLifeObject::onRemoveFromLifeObjectPool(world).Subscribe(
            [this](BaseLifeObject&) { lines.push_back("left the pool"); }));
    }
    std::vector<std::string> lines;
    std::vector<engine::Subscription> subs;
};

TEST(SeparateGames, ATankDyingInOneWorldLeavesTheOtherWorldsReviverAndTimersAlone) {
    struct Case {
        const char* what;
        bool otherWorldCurrent;  // the death is dealt while world A is the current one
    };
    const Case cases[] = {{"dealt in its own world", false}, {"dealt while the other world is current", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game a;
        Game b;

        // A: a stand-alone level whose reviver marked a dead enemy, which now
        // waits out its death effect before it sinks (a timer of A's).
        a.AddReviver();
        SeparateGamesTank* aEnemy = a.Tank(2);
        Kill(*aEnemy, nullptr);
        ASSERT_TRUE(aEnemy->GetComponent<DeadController>()->MarkAsDestroyOnDead) << "A's reviver listens to A";
        const engine::Handle<engine::Entity> aWreck = &aEnemy->entity();
        const size_t aTimers = a.world.routines().liveCount();

        // B: an attacker and its victim; no reviver.
        SeparateGamesTank* attacker = b.Tank(1);
        SeparateGamesTank* victim = b.Tank(2);
        const WorldEvents inA(a.world);
        const WorldEvents inB(b.world);

        {
            engine::WorldScope scope(c.otherWorldCurrent ? a.world : b.world);
            Kill(*victim, attacker);
        }

        EXPECT_TRUE(victim->deadEventSend());
        EXPECT_EQ(attacker->Score(), 1);
        EXPECT_EQ(inB.lines, (std::vector<std::string>{"dead", "hit"}));
        EXPECT_FALSE(victim->GetComponent<DeadController>()->MarkAsDestroyOnDead) << "no revive decided in A";
        EXPECT_TRUE(inA.lines.empty());
        EXPECT_EQ(a.world.routines().liveCount(), aTimers) << "nothing scheduled in A";

        // Both clocks past the death effect and the sinking: A's wreck goes
        // on its own schedule, B's is kept for its revive.
        const double sunk = DeadController::deadFXLength + DeadController::kSinkDuration + 0.2;
        a.Seconds(sunk);
        b.Seconds(sunk);
        EXPECT_FALSE(aWreck);
        EXPECT_EQ(inA.lines, std::vector<std::string>{"left the pool"}) << "A's own wreck, and nothing of B's";
        const engine::Handle<engine::Entity> bWreck = &victim->entity();
        ASSERT_TRUE(bWreck);
        EXPECT_FALSE(bWreck->activeSelf());
    }
}

}  // namespace
}  // namespace game
