#pragma once
// The free-supply module: claims the rewards earned for free, the lobby's
// free coin supply (with or without a watched rewarded advertisement), the
// coin bonus after an online battle for a watched advertisement, and the
// revive in a stand-alone level. Showing the advertisement is not its job;
// it is called once the advertisement has finished. The coins themselves
// arrive by the player-data push.
#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ErrorCode.h"
#include "engine/core/Routine.h"

namespace game {

class NetFreeSupplyModule : public ClientMsgHandler {
public:
    // Real seconds, after two frames, before the after-battle bonus is asked once more.
    static constexpr float kBonusResendDelay = 1.2f;

    // The module of the live client network object, or null.
    static NetFreeSupplyModule* Instance(engine::World& world);

    // Whether the reply to the last after-battle bonus request has arrived.
    bool pvpAdGot = true;

    void Init() override;

    // message 210, the flag as its one argument
    void RequestFreeSupply(bool isAdRewardPlayed);
    // message 220, sent once more when no reply came in time
    void RequestPVPADBonus();
    // message 230; its reply is not handled
    void RequestReviveAfterAD();

private:
    void OnSupplyReply(ErrorCode code, int coins);
    engine::Routine ResendBonusIfUnanswered();
};

}  // namespace game
