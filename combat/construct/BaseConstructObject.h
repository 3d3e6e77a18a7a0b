#pragma once
// The common base of everything that stands on a cell of the construct grid:
// placed map objects (ConstructObject) and the editor's grid buttons.
#include "combat/construct/ConstructConstants.h"
#include "combat/construct/XYZPos.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseConstructObject : public TEngineBehaviour {
public:
    // spacing of the editor's grid buttons
    static constexpr int BUTTON_W = 150;
    static constexpr int BUTTON_H = 100;
    static constexpr int RECT_WIDTH = ConstructConstants::RECT_WIDTH;
    static constexpr int RECT_HEIGHT = ConstructConstants::RECT_HEIGHT;

    XYZPos pos;  // the cell (x, level y, z)
};

}  // namespace game
