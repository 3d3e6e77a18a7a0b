#pragma once
// The distribution channel a running game is made for: a build constant, the
// XiaoMi store for this build, kept per world so a test can play another
// channel in one world without reaching the others.
#include "data/tables/MarketChannelType.h"
#include "engine/core/WorldLocal.h"

namespace game {

class MarketChannel {
public:
    static MarketChannelType CurrentChannel(engine::World& world) { return Of(world).channel; }
    static void SetCurrentChannel(engine::World& world, MarketChannelType channel) { Of(world).channel = channel; }

private:
    struct Slot {
        MarketChannelType channel = MarketChannelType::XiaoMi;
    };
    static Slot& Of(engine::World& world) { return engine::WorldLocal<Slot, MarketChannel>::In(world); }
};

}  // namespace game
