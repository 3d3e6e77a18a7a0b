#pragma once
// A go-to button that also puts the tooltip at itself with its own text.
#include <string>

#include "framework/ui/GoToViewButton.h"

namespace game {

class TipView;

class GoToDescViewButton : public GoToViewButton {
public:
    engine::Handle<TipView> tipView;
    std::string buttonContent;

    void DescOnClick();
    void Awake() override;
};

}  // namespace game
