#pragma once
// What the map objects ask of the battle view, which they may not name: the
// positive cube shows the shell type it gave as a tip on the server's screen,
// and a custom map's bulletin board hangs its pop-up under the battle's
// world-space canvas.
// The view fills these when its library starts; a hook nobody filled does
// nothing, so the map objects also run on a server without a view.
#include <functional>
#include <string_view>

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class MapObjectHooks {
public:
    // Shows `text` as a game tip in the world's battle view (positive: the
    // good-news style).
    std::function<void(engine::World& world, std::string_view text, bool positive)> showGameTip;
    // The root of the world's battle canvas in the world (the 3D canvas);
    // none when the world has no battle view.
    std::function<engine::Transform*(engine::World& world)> battleCanvas3D;

    // The hooks of this process.
    static MapObjectHooks& Registry();
};

}  // namespace game
