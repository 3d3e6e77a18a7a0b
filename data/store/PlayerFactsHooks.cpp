#include "data/store/PlayerFactsHooks.h"

#include "data/store/PlayerData.h"
#include "framework/core/PlayerFacts.h"

namespace game {

void RegisterPlayerFactsHooks() {
    PlayerFacts::Register({
        .firstTimeLogin =
            [] {
                const PlayerData& data = PlayerData::Singleton();
                return data.MainData() != nullptr && data.GetInt("login_times") == 1;
            },
        .tankLevels = [](TankType tankType) { return PlayerData::Singleton().GetTankLevels(tankType); },
    });
}

namespace {
// Called from a static object: every program links this layer whole-archive,
// which is what keeps the component registrations too, so the hooks are in
// place before the first world runs.
const bool kHooksRegistered = (RegisterPlayerFactsHooks(), true);
}  // namespace

}  // namespace game
