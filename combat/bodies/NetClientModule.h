#pragma once
// The client side of the battle link's own messages: it reports each frame
// the frame clock adopts, and handles the revive countdown the server sends
// to a dead player. It holds no state; one exists per world (one world is
// one running game), as does its event.
#include <cstdint>
#include <string_view>

#include "combat/net/NetFrameInfo.h"
#include "engine/core/Event.h"
#include "framework/core/TObject.h"

namespace engine {
class World;
}

namespace game {

class NetClientModule : public TObject {
public:
    // The current world's, made on first use.
    static NetClientModule& Singleton();

    // Reports frame f to the server of the current world, reliably.
    void SyncFrame(int32_t f);
    // The local player is dead and revives in reviveInSeconds: its camp
    // object announces the death, and the countdown pops up (on the battle
    // HUD, through CombatHooks).
    void OnRevive(const ReviveNetWorkInfo& info);
    // A line in the engine's ordinary log.
    static void print(std::string_view text);

    // Raised by OnRevive before the countdown shows. The world's local
    // player's camp object answers it first, with its death event
    // (DamageDead, once per life).
    static engine::Event<>& onLocalPlayerDeath();
    static engine::Event<>& onLocalPlayerDeath(engine::World& world);

    static constexpr const char* kReviveTextKey = "GMIT_WillRevive";
};

}  // namespace game
