#pragma once
// The distribution channel this build is made for: a build constant, the
// XiaoMi store for this build. Tests that play another channel set it and
// put it back.
#include "data/tables/MarketChannelType.h"

namespace game {

class MarketChannel {
public:
    static MarketChannelType CurrentChannel() { return current(); }
    static void SetCurrentChannel(MarketChannelType channel) { current() = channel; }

private:
    static MarketChannelType& current() {
        static MarketChannelType channel = MarketChannelType::XiaoMi;
        return channel;
    }
};

}  // namespace game
