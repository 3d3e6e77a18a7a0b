#include "framework/core/StandAloneLevelStarter.h"

#include <utility>

namespace game {
namespace {
// Behaviour, not game state: the same for every world of the process.
StandAloneLevelStarter::Hooks& RegisteredStarter() {
    static StandAloneLevelStarter::Hooks hooks;
    return hooks;
}
}  // namespace

void StandAloneLevelStarter::Register(Hooks hooks) { RegisteredStarter() = std::move(hooks); }

bool StandAloneLevelStarter::Start(const std::string& sceneName) {
    const auto& start = RegisteredStarter().start;
    return start && start(sceneName);
}

std::optional<float> StandAloneLevelStarter::LoadProgress() {
    const auto& progress = RegisteredStarter().loadProgress;
    return progress ? progress() : std::nullopt;
}

}  // namespace game
