/*
 * Passes a pointer click on to OnClick without its event data.
 */
#include "framework/ui/TButton.h"

namespace game {

void TButton::OnPointerClick(engine::PointerEventData&) { OnClick(); }

}  // namespace game
