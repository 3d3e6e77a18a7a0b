#pragma once
// The distribution channel this build is made for. A build sets it once at
// start; until then it is the official channel.
#include "data/tables/MarketChannelType.h"

namespace game {

class MarketChannel {
public:
    static MarketChannelType CurrentChannel() { return current(); }
    static void SetCurrentChannel(MarketChannelType channel) { current() = channel; }

private:
    static MarketChannelType& current() {
        static MarketChannelType channel = MarketChannelType::Official;
        return channel;
    }
};

}  // namespace game
