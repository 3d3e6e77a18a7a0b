#pragma once
// The free-supply module: claims the lobby's free coin supply, with or
// without a watched rewarded advertisement. Showing the advertisement is not
// its job; it is called once the advertisement has finished.
#include "account/dispatch/ClientMsgHandler.h"

namespace game {

class NetFreeSupplyModule : public ClientMsgHandler {
public:
    // The module of the live client network object, or null.
    static NetFreeSupplyModule* Instance();

    void Init() override;

    // message 210, the flag as its one argument
    void RequestFreeSupply(bool isAdRewardPlayed);
};

}  // namespace game
