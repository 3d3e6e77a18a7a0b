#pragma once
// Binds one of the editor scene's buttons to an operation of the world's
// editor, named on the template: "ChangeMode", "SetBatchMode", "Undo",
// "Redo", "ViewTurnLeft", "ViewTurnRight", "QuitConstructScene" (the
// interface controller's ButtonAPI_ operations) and "Save", "Test",
// "MoveUpLevel", "MoveDownLevel" (the map builder's). A click runs it.
#include <string>
#include <string_view>

#include "framework/ui/TButton.h"

namespace game {

class ConstructButtonBinding : public TButton {
public:
    std::string operation;  // template data

    // Whether the name is one of the operations above.
    static bool Known(std::string_view operation);
    void OnClick() override;
    void Start() override;
};

}  // namespace game
