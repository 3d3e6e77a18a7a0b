#pragma once
// The garage's draggable row of every tank model, item i the tank at
// position i of type order, built from the tank templates as they arrive
// (so while some are loading the row has gaps). Its front item is the
// row's locate index, kept for the whole run. When the template sets
// `selectOnRelease`, a release of the player's finger also makes the tank
// it chose the showcase's current tank.
//
// ChooseTankSerialUnderLine moves the series underline under the button of
// the front tank's series.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"
#include "lobby/garage/BaseSmoothDrag.h"
#include "vocab/TankType.h"

namespace engine {
class Entity;
class EntityTemplate;
class RectTransform;
class World;
}  // namespace engine

namespace game {

class TUIPosition;

class ShowTanksController : public BaseSmoothDrag {
public:
    // class-wide state of the running game (per world)
    static ShowTanksController* instance(engine::World& world);
    static int currentLocateIndex(engine::World& world);
    // Stores the index and raises onTankLocateIndexChanged.
    static void SetCurrentLocateIndex(engine::World& world, int index);
    static engine::Event<int>& onTankLocateIndexChanged(engine::World& world);
    static engine::Event<engine::Entity*>& onTankLoaded(engine::World& world);
    // The type at the locate index of type order.
    static TankType CurrentTankType(engine::World& world);

    void GoToTargetTank(TankType type);
    void GoToTargetTankImmediately(TankType type);
    // Stops dragging; true shows only the front holder, false every holder.
    void ShowOnlyCurrentTank(bool show);
    // The model inside the row's child at the locate index; none when absent.
    engine::Transform* GetCurrentTankTransform() const;
    const std::vector<engine::Handle<engine::Entity>>& LoadedTanks() const { return loadedTanks; }

    int ChildrenCount() const override;
    void OnSetCurrentLocateIndex(int i) override;
    void ActivateDrag(bool activate) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::vector<engine::Handle<engine::Entity>> loadedTanks;
    bool selectOnRelease = false;

protected:
    void OnRelease(int k) override;

private:
    void AddToRow(TankType type, const engine::EntityTemplate& tmpl);
    engine::Subscription loaded_;
};

class ChooseTankSerialUnderLine : public TEngineBehaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    void OnIndexChanged(int index);

    engine::Handle<engine::RectTransform> currentTypeSymbol;
    engine::Handle<TUIPosition> tPos;
    // Each series button carries the first type of its series.
    std::vector<engine::Handle<engine::Entity>> ChooseButtons;

private:
    engine::Subscription changed_;
};

// The first type of a series, on each series button.
class ChooseTankSerialButton : public TEngineBehaviour {
public:
    TankType tankType = TankType::E1;
};

}  // namespace game
