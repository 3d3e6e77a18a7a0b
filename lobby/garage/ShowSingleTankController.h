#pragma once
// The garage's showcase: the one tank model in the middle of the home
// scene, the current tank. The current tank is what the player's battles
// use when it is owned, and what the garage's panels, labels and purchase
// route show; it lives for the whole run of the game (per world), is read
// once from the local key "SelectedTankType" and written back when the app
// is paused. Models are built from the tank templates as they arrive and
// kept in a pool; a tank whose template is still loading is awaited and
// shown when it arrives.
#include <map>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"
#include "vocab/TankType.h"

namespace engine {
class Entity;
class EntityTemplate;
class World;
}  // namespace engine

namespace game {

class ShowSingleTankController : public TEngineBehaviour {
public:
    // class-wide state of the running game (per world)
    static ShowSingleTankController* instance(engine::World& world);
    static TankType& currentTankType(engine::World& world);  // E1 when the game starts
    static bool& initedCurrentTank(engine::World& world);
    static engine::Event<>& onTankChanged(engine::World& world);  // after every effective ShowTargetTank
    // The current world's current tank; writing it raises nothing.
    static TankType CurrentTankType();
    static void CurrentTankType(TankType type);

    // The current tank when the player owns it, else E1: what matching,
    // rooms, the training ground and the battle client play.
    static TankType GetSelectedOwnedTankType(engine::World& world);
    static TankType GetSelectedOwnedTankType();

    // The type at a position of type order (ascending numbers) and back; a
    // type missing from the order is at 0.
    static TankType TypeAt(int index);
    static int IndexOf(TankType type);

    // Makes the tank current and shows it; nothing when it is already both,
    // and nothing (logged) for a value that names no tank type.
    void ShowTargetTank(TankType tankType);
    // The next (or previous) type in type order, wrapping around.
    void ShowNextTank(bool previous);
    void ShowTank();
    void HideTank();
    // Turns a battle tank instance into a display model: its networked
    // parts are removed (the tank body only disabled), its physics and
    // turret stop, it stands at the holder's origin.
    static void PrepareTank(engine::Entity& model);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Writes the current tank to "SelectedTankType", the only place the key
    // is written.
    void OnApplicationPause(bool paused) override;

    std::map<TankType, engine::Handle<engine::Entity>> pool;
    engine::Handle<engine::Entity> currentTank;
    TankType currentTankTypeShown = TankType::E1;  // the type of currentTank
    bool waitLoadTank = false;
    TankType waitLoadTankType = TankType::E1;

private:
    void OnTankLoaded(engine::EntityTemplate* tmpl);
    void OnAppPause();

    engine::Subscription loaded_, paused_;
};

}  // namespace game
