#pragma once
// What the combat core asks of the layers above it, which it may not name:
// the battle presentation gives the local player's tank its input and the
// camera's follow, shakes the camera and shows the revive countdown.
//
// The higher layers fill these from their register functions
// (RegisterPresentationTypes, RegisterMatchTypes). They are behaviour, not
// game state, so they are kept once per process, and every call names the
// world or the object it is for. A hook nobody filled does nothing, so the
// combat core also runs alone (a battle server, the combat tests).
#include <functional>
#include <optional>
#include <string_view>

namespace engine {
class Camera;
struct Vector3;
class Entity;
class World;
}  // namespace engine

namespace game {

class BaseCampObject;
class BaseFX;

class CombatHooks {
public:
    // the local player's tank
    // Gives the tank the joystick and its turret the tap-to-fire input. With
    // keepExisting an input the entity already carries is not added again.
    std::function<void(BaseCampObject& tank, bool keepExisting)> addLocalPlayerInputs;
    // Whether the tank's entity carries the local player's drive input (the joystick).
    std::function<bool(const engine::Entity& tank)> hasLocalPlayerInput;
    // Points the follower of the camera's rig at the tank.
    std::function<void(BaseCampObject& tank, engine::Camera& camera)> followWithCamera;
    // A collecting tank took up a knocked-off turret: the turret's own
    // tap-to-fire input goes and its muzzle effects re-check whether they
    // belong to the local player.
    std::function<void(engine::Entity& turret)> turretTakenUp;

    // the battle view
    // Shakes the world's battle camera (an area explosion went off).
    std::function<void(engine::World& world)> shakeCamera;
    // Shows the world's pop-up with the text of `key` counting down from
    // `seconds` (the local player revives then).
    std::function<void(engine::World& world, std::string_view key, float seconds)> showReviveCountdown;

    // bushes
    // Whether the world point stands in one of the world's bush regions (the
    // level regions fill it); false where none is registered.
    std::function<bool(engine::World& world, const engine::Vector3& point)> checkInBush;

    // construct maps
    // Gives the behaviour-tree tank controller on the entity (the networked
    // part of a map object) its start position; nothing where there is none.
    std::function<void(engine::Entity& part, const engine::Vector3& position)> setTankStartPosition;
    // Gives the entity (the networked tank of a map object, built on the
    // server) the behaviour-tree tank controller of the map's AI tanks.
    std::function<void(engine::Entity& part)> addConstructAIController;
    // Lets the camera-turning regions below the entity (an exit bridge that
    // slides in) trigger again.
    std::function<void(engine::Entity& bridge)> resetCameraRegions;

    // effects
    // Starts a kung-fu punch effect in the punch's colour (0 white, 1 red,
    // 2 yellow, 3 blue, 4 green); without it the effect plays uncoloured.
    std::function<void(BaseFX& fx, int color)> startPunchFX;

    // The hooks of this process.
    static CombatHooks& Registry();
};

}  // namespace game
