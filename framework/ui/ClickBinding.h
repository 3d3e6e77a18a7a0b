#pragma once
// Runs an operation of a component on each click of an engine button. The
// subscription belongs to the component, so a destroyed component is never
// called.
#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace game {

class ClickBinding {
public:
    // Binds once; a later call with another button replaces the binding.
    void Bind(engine::Button* button, std::function<void()> onClick) {
        if (!button || button == bound_.get()) return;
        bound_ = button;
        subscription_ = button->onClick.Subscribe(std::move(onClick));
    }
    bool bound() const { return static_cast<bool>(bound_); }

private:
    engine::Handle<engine::Button> bound_;
    engine::Subscription subscription_;
};

}  // namespace game
