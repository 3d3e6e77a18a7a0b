#pragma once
// How a stand-alone level starts and how far its load has come. Both belong
// to the battle network manager, which lives in the match layer above the
// framework, so the match layer registers them once per process. Until it
// has, no level can start and there is no load to report.
#include <functional>
#include <optional>
#include <string>

namespace game {

class StandAloneLevelStarter {
public:
    struct Hooks {
        // Starts the level on the current world's battle manager; false when
        // the world has none.
        std::function<bool(const std::string& sceneName)> start;
        // The current world's battle manager's scene-load progress (1 once
        // it is not loading); none when the world has no manager.
        std::function<std::optional<float>()> loadProgress;
    };

    static void Register(Hooks hooks);

    static bool Start(const std::string& sceneName);
    static std::optional<float> LoadProgress();
};

}  // namespace game
