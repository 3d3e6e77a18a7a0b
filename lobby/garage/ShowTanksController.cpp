/*
 * Builds one display model per tank, hangs it under its own holder spaced along x by type order,
 * and keeps the row's front index in per-world state. Start adds the templates that are already
 * loaded, then listens for those still to come. A drag or a jump to a tank passes its index
 * through SetCurrentLocateIndex, whose event moves the series underline; the immediate jump writes
 * the index without that event. A finger's release can hand the chosen position to the showcase as
 * a tank type.
 */
#include "lobby/garage/ShowTanksController.h"

#include <string>

#include "combat/loading/SourcesLoader.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/SceneInstance.h"
#include "framework/ui/TUIPosition.h"
#include "lobby/garage/ShowSingleTankController.h"

namespace game {
namespace {

// Held per world and reached through the static methods, so the index and its subscribers do not
// depend on a controller being in the scene.
struct TankRowState {
    int currentLocateIndex = 0;
    engine::Event<int> onTankLocateIndexChanged;
    engine::Event<engine::Entity*> onTankLoaded;
};

TankRowState& RowIn(engine::World& world) { return engine::WorldLocal<TankRowState>::In(world); }

}  // namespace

ShowTanksController* ShowTanksController::instance(engine::World& world) {
    return SceneInstance<ShowTanksController>::Get(world);
}
int ShowTanksController::currentLocateIndex(engine::World& world) { return RowIn(world).currentLocateIndex; }
void ShowTanksController::SetCurrentLocateIndex(engine::World& world, int index) {
    // The index is stored before the event goes out, because listeners such as the underline
    // ignore the event's argument and read the stored index back. Setting the same index again
    // still raises the event.
    RowIn(world).currentLocateIndex = index;
    RowIn(world).onTankLocateIndexChanged.Invoke(index);
}
engine::Event<int>& ShowTanksController::onTankLocateIndexChanged(engine::World& world) {
    return RowIn(world).onTankLocateIndexChanged;
}
engine::Event<engine::Entity*>& ShowTanksController::onTankLoaded(engine::World& world) {
    return RowIn(world).onTankLoaded;
}
TankType ShowTanksController::CurrentTankType(engine::World& world) {
    return ShowSingleTankController::TypeAt(currentLocateIndex(world));
}

void ShowTanksController::Awake() {
    SceneInstance<ShowTanksController>::Set(*this);
    BaseSmoothDrag::Awake();
}

void ShowTanksController::Start() {
    // Templates that finished loading before this point are taken from the cache here; the
    // subscription below covers only later arrivals.
    for (const auto& [type, tmpl] : SourcesLoader::dicTanks())
        if (tmpl.get()) AddToRow(type, *tmpl);
    if (SourcesLoader::AllTanksLoaded()) return;
    loaded_ = SourcesLoader::onTankLoaded().Subscribe([this](engine::EntityTemplate* tmpl) {
        if (!tmpl) return;
        // The event carries only the template, so its type is found by matching the pointer
        // against the cache. A template that is not in the cache adds nothing.
        for (const auto& [type, cached] : SourcesLoader::dicTanks())
            if (cached.get() == tmpl) AddToRow(type, *tmpl);
    });
}

void ShowTanksController::OnDestroy() {
    loaded_ = {};
    BaseSmoothDrag::OnDestroy();
}

void ShowTanksController::AddToRow(TankType type, const engine::EntityTemplate& tmpl) {
    const int index = ShowSingleTankController::IndexOf(type);
    engine::Entity* model = engine::Instantiate(tmpl);
    ShowSingleTankController::PrepareTank(*model);
    engine::Entity* holder = entity().world().CreateEntity("root" + std::to_string(index), &transform());
    model->SetParent(holder);
    model->transform().SetLocalPosition(engine::Vector3::zero);
    model->transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    // The place follows from type order, not from arrival order, so late models fill their own
    // gap: with a distance of 5, the type at index 3 stands at x = 15 whenever it arrives.
    holder->transform().SetLocalPosition({distance * static_cast<float>(index), 0, 0});
    loadedTanks.emplace_back(model);
    // Raised last, so listeners get a model that is already prepared, placed and listed in
    // loadedTanks.
    RowIn(entity().world()).onTankLoaded.Invoke(model);
}

int ShowTanksController::ChildrenCount() const { return static_cast<int>(entity().children().size()); }

void ShowTanksController::OnSetCurrentLocateIndex(int i) { SetCurrentLocateIndex(entity().world(), i); }

void ShowTanksController::ActivateDrag(bool activate) {
    BaseSmoothDrag::ActivateDrag(activate);
    if (!activate) return;
    engine::World& world = entity().world();
    const int index = currentLocateIndex(world);
    // Turning the drag on puts the row back at the stored index and repeats the event, although
    // the index has not changed, so that listeners redraw for it.
    GoToIndexImmediately(index);
    RowIn(world).onTankLocateIndexChanged.Invoke(index);
}

void ShowTanksController::OnRelease(int k) {
    if (!selectOnRelease) return;
    engine::World& world = entity().world();
    if (ShowSingleTankController* showcase = ShowSingleTankController::instance(world))
        showcase->ShowTargetTank(ShowSingleTankController::TypeAt(k));
}

void ShowTanksController::GoToTargetTank(TankType type) {
    const int index = ShowSingleTankController::IndexOf(type);
    GoToIndex(index);
    SetCurrentLocateIndex(entity().world(), index);
}

void ShowTanksController::GoToTargetTankImmediately(TankType type) {
    const int index = ShowSingleTankController::IndexOf(type);
    // Written directly instead of through SetCurrentLocateIndex, so this method does not itself
    // raise the index event; GoToTargetTank does.
    RowIn(entity().world()).currentLocateIndex = index;
    GoToIndexImmediately(index);
}

void ShowTanksController::ShowOnlyCurrentTank(bool show) {
    ActivateDrag(false);
    const int index = currentLocateIndex(entity().world());
    const auto& children = entity().children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->SetActive(!show || static_cast<int>(i) == index);
}

engine::Transform* ShowTanksController::GetCurrentTankTransform() const {
    const int index = currentLocateIndex(entity().world());
    const auto& children = entity().children();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return nullptr;
    const auto& inside = children[static_cast<size_t>(index)]->children();
    return inside.empty() ? nullptr : &inside.front()->transform();
}

void ChooseTankSerialUnderLine::Awake() {
    changed_ =
        ShowTanksController::onTankLocateIndexChanged(entity().world()).Subscribe([this](int i) { OnIndexChanged(i); });
}

void ChooseTankSerialUnderLine::OnDestroy() { changed_ = {}; }

void ChooseTankSerialUnderLine::OnIndexChanged(int) {
    const int current = static_cast<int>(ShowTanksController::CurrentTankType(entity().world()));
    for (const auto& handle : ChooseButtons) {
        engine::Entity* button = handle.get();
        auto* series = button ? button->GetComponent<ChooseTankSerialButton>() : nullptr;
        if (!series) continue;
        const int first = static_cast<int>(series->tankType);
        // A series covers 1000 numbers from its first type: a button with first type 1001 matches
        // 1001 to 2000 and passes over 2001. The first matching button ends the search.
        if (first > current || current >= first + 1000) continue;
        TUIPosition* tween = tPos.get();
        engine::RectTransform* line = currentTypeSymbol.get();
        auto* target = button->GetComponent<engine::RectTransform>();
        if (!tween || !line || !target) return;
        // Starting from the line's present position lets a new move take over smoothly from one
        // that is still running. SetPercent(0) must come before Play so that the tween runs its
        // whole way again.
        tween->from = line->anchoredPosition();
        tween->to = target->anchoredPosition();
        tween->SetPercent(0);
        tween->Play(true);
        return;
    }
}

void RegisterShowTanksControllerTypes() {
    using engine::ComponentRegistry;
    BaseSmoothDrag::Fields(ComponentRegistry::Register<ShowTanksController>("ShowTanksController"))
        .Field("selectOnRelease", &ShowTanksController::selectOnRelease);
    ComponentRegistry::Register<ChooseTankSerialUnderLine>("ChooseTankSerialUnderLine")
        .Field("currentTypeSymbol", &ChooseTankSerialUnderLine::currentTypeSymbol)
        .Field("tPos", &ChooseTankSerialUnderLine::tPos)
        .Field("ChooseButtons", &ChooseTankSerialUnderLine::ChooseButtons);
    ComponentRegistry::Register<ChooseTankSerialButton>("ChooseTankSerialButton")
        .Field("tankType", &ChooseTankSerialButton::tankType);
}

}  // namespace game
