#pragma once
// The views around the shell row. The selection view shows the current
// tank's weapon family and, when it closes on a shell the player owns that
// the tank can fire, keeps it as that tank's shell for battle; the
// all-shells view shows every shell; a family button switches the row.
// While the selection is open the tank row does not follow the finger.
//
// The family shown is the current tank's, not that of the model the
// showcase holds: while a new tank's model is still loading the showcase
// shows the old one, whose shells the new tank cannot fire.
#include "data/tables/WeaponType.h"
#include "engine/ui/EventData.h"
#include "framework/core/TEngineBehaviour.h"
#include "lobby/views/AdvanceView.h"

namespace game {

class SelectShellView : public AdvanceView {
public:
    void PresentView(bool present) override;
    using AdvanceView::PresentView;
    void OnTweenFinished(bool forward) override;

    // What closing stores for the current tank: the row's shell when the
    // player owns it and the tank fires it; nothing otherwise (-1).
    int32_t ShellToStore() const;
};

class ShowAllShellsView : public AdvanceView {
public:
    void PresentView(bool present) override;
    using AdvanceView::PresentView;
    void OnTweenFinished(bool forward) override;
};

// CommonType stands for all shells.
class SelectShellTypeButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();

    WeaponType w = WeaponType::CommonType;
};

}  // namespace game
