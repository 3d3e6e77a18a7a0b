#pragma once
// The clickable base of the framework's buttons: a pointer click on the
// element runs OnClick.
#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace game {

class TButton : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;
    virtual void OnClick() = 0;
};

}  // namespace game
