/*
 * Puts the shell row into a mode when a view opens and hides it when the view has gone. Opening
 * asks ShowShellsController for one family or for every shell; hiding waits for the closing tween
 * to finish, so the models stay visible while the view leaves. The selection view also saves the
 * chosen shell as closing starts, and it holds back the tank row's drag until its own tween has
 * ended.
 */
#include "lobby/shells/ShellViews.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/weapons/NetTankShellManager.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "lobby/garage/ShowTanksController.h"
#include "lobby/shells/ShowShellsController.h"
#include "presentation/camera/CameraController.h"

namespace game {

void SelectShellView::PresentView(bool present) {
    engine::World& world = entity().world();
    ShowShellsController* row = ShowShellsController::instance(world);
    if (!present) {
        // Taken as closing starts, while the row still shows the choice.
        const int32_t id = ShellToStore();
        // A result of -1 leaves the tank's earlier stored shell untouched.
        if (id >= 0) LocalDBCtrl::SetTankSelectedShell(ShowSingleTankController::currentTankType(world), id);
        AdvanceView::PresentView(false);
        return;
    }
    AdvanceView::PresentView(true);
    // One row follows the finger at a time: the tank row waits while the
    // shells are chosen.
    if (ShowTanksController* tanks = ShowTanksController::instance(world)) tanks->ActivateDrag(false);
    if (CameraController* rig = CameraController::instance(world)) rig->SetFocusMode(false, nullptr);
    if (!row) return;
    const TankType tank = ShowSingleTankController::currentTankType(world);
    // The family has to come before the stored shell: it resets the index to 0 and, on a row still
    // waiting for its models, clears the waiting shell id.
    row->ShowTargetWeaponType(BaseTankBody::GetWeaponTypeByTankType(tank));
    const int stored = LocalDBCtrl::GetTankSelectedShellID(tank);
    if (stored >= 0) row->ShowTargetShell(stored);
}

int32_t SelectShellView::ShellToStore() const {
    engine::World& world = entity().world();
    const ShowShellsController* row = ShowShellsController::instance(world);
    // An unbuilt row answers with kFirstShellID, which is a default and not a choice to be saved.
    if (!row || !row->allShellsLoaded) return -1;
    const int32_t id = row->GetCurrentSelectedShellID();
    const TankType tank = ShowSingleTankController::currentTankType(world);
    const auto shell = static_cast<ExplosionObjectType>(id);
    // A family button can leave the row on shells of another family, and those are not kept for
    // this tank.
    if (NetTankShellManager::GetWeaponTypeByShellType(shell) != BaseTankBody::GetWeaponTypeByTankType(tank)) return -1;
    return PlayerData::In(world).IfHasShell(shell) ? id : -1;
}

void SelectShellView::OnTweenFinished(bool forward) {
    // Tells after the base call whether this view still exists, before its entity is used again.
    const engine::Handle<SelectShellView> self(this);
    AdvanceView::OnTweenFinished(forward);
    if (!self || forward) return;
    engine::World& world = entity().world();
    if (ShowShellsController* row = ShowShellsController::instance(world)) row->HideAllShells();
    if (ShowTanksController* tanks = ShowTanksController::instance(world)) tanks->ActivateDrag(true);
}

void ShowAllShellsView::PresentView(bool present) {
    AdvanceView::PresentView(present);
    if (!present) return;
    if (ShowShellsController* row = ShowShellsController::instance(entity().world())) {
        row->ActivateDrag(true);
        row->ShowAllShells();
    }
}

void ShowAllShellsView::OnTweenFinished(bool forward) {
    const engine::Handle<ShowAllShellsView> self(this);
    AdvanceView::OnTweenFinished(forward);
    if (!self || forward) return;
    if (ShowShellsController* row = ShowShellsController::instance(entity().world())) row->HideAllShells();
}

void SelectShellTypeButton::OnClick() {
    ShowShellsController* row = ShowShellsController::instance(entity().world());
    if (!row) return;
    // InitAllShells enters no common projectile in the row's map, so this value is free to mean
    // the whole row.
    if (w == WeaponType::CommonType) row->ShowAllShells();
    else row->ShowTargetWeaponType(w);
}

void RegisterShellViewsTypes() {
    AdvanceView::RegisterType<SelectShellView>("SelectShellView");
    AdvanceView::RegisterType<ShowAllShellsView>("ShowAllShellsView");
    engine::ComponentRegistry::Register<SelectShellTypeButton>("SelectShellTypeButton")
        .Field("w", &SelectShellTypeButton::w);
}

}  // namespace game
