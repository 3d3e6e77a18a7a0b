#pragma once
// What the layers beside the lobby ask of its home scene, which they may not
// name: the editor's quit sets the view the home scene opens when it starts
// next, as a returning battle does.
//
// The lobby fills these from its register function. They are behaviour, so
// they are kept once per process, and every call names the world it is for.
// A hook nobody filled does nothing: the home scene then opens on its rest.
#include <cstdint>
#include <functional>

namespace engine {
class World;
}

namespace game {

// The home scene's wait modes by number, as the lobby's HomeSceneWaitMode
// numbers them.
enum class HomeWaitRequest : int32_t {
    None = 0,
    StandAloneLevelMode = 1,
    SelectGameMode = 2,
};

class HomeSceneHooks {
public:
    // Sets the world's home-scene wait mode, consumed when "1Home" starts.
    std::function<void(engine::World& world, HomeWaitRequest mode)> setWaitMode;

    static HomeSceneHooks& Registry();
    // Calls setWaitMode when it is filled; whether it was.
    static bool SetWaitMode(engine::World& world, HomeWaitRequest mode);
};

}  // namespace game
