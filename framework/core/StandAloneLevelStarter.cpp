#include "framework/core/StandAloneLevelStarter.h"

#include <utility>

namespace game {
namespace {
// Behaviour, not game state: the same for every world of the process.
StandAloneLevelStarter::Hooks& Registered() {
    static StandAloneLevelStarter::Hooks hooks;
    return hooks;
}
}  // namespace

void StandAloneLevelStarter::Register(Hooks hooks) { Registered() = std::move(hooks); }

bool StandAloneLevelStarter::Start(const std::string& sceneName) {
    const auto& start = Registered().start;
    return start && start(sceneName);
}

std::optional<float> StandAloneLevelStarter::LoadProgress() {
    const auto& progress = Registered().loadProgress;
    return progress ? progress() : std::nullopt;
}

}  // namespace game
