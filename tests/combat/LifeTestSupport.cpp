/*
 * Runs a server-only world in which life objects are spawned and started, and replaces the
 * battle's random source while a ScriptedDraws lives.
 */
#include "LifeTestSupport.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"

namespace game::testing {

const auto kTestLifeObject =
    BaseLifeObject::Fields(engine::ComponentRegistry::Register<TestLifeObject>("TestLifeObject"));

StandAloneBattle::StandAloneBattle() : scope_(*world) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    netcode::ServerOptions options;
    options.port = 0;
    options.acceptRemoteClients = false;
    server().Listen(options);
}

StandAloneBattle::~StandAloneBattle() { server().Shutdown(); }

// The order matters: the object is spawned, then started by the zero-length tick, and only then
// loses its invincibility.
void StandAloneBattle::Started(BaseLifeObject& lo, bool keepSpawnInvincibility) {
    server().Spawn(lo.entity());
    world->Tick(0);  // starts it: it joins the pool
    if (!keepSpawnInvincibility) lo.SerSetInvincible(false);
}

ScriptedDraws::ScriptedDraws(std::deque<float> draws) : draws_(std::move(draws)) {
    BattleRandom::SetSource([this] {
        ++taken;
        if (draws_.empty()) return 0.5f;
        const float u = draws_.front();
        draws_.pop_front();
        return u;
    });
}

// Clears the source, which captured this; an outer ScriptedDraws is not restored, so two must not
// overlap.
ScriptedDraws::~ScriptedDraws() { BattleRandom::SetSource(nullptr); }

}  // namespace game::testing
