/*
 * Hands the framework two captureless callbacks that look the store up when called, so
 * registration itself touches no store.
 */
#include "data/store/PlayerFactsHooks.h"

#include "data/store/PlayerData.h"
#include "framework/core/PlayerFacts.h"

namespace game {

void RegisterPlayerFactsHooks() {
    PlayerFacts::Register({
        .firstTimeLogin =
            [] {
                const PlayerData& data = PlayerData::Singleton();
                // Without a player record the answer is false.
                return data.MainData() != nullptr && data.GetInt("login_times") == 1;
            },
        .tankLevels = [](TankType tankType) { return PlayerData::Singleton().GetTankLevels(tankType); },
    });
}

}  // namespace game
