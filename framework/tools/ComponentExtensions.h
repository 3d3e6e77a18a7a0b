#pragma once
// Small conveniences on components and numbers.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ComponentExtensions {
public:
    ComponentExtensions() = delete;

    // The component's rectangle transform; null for an entity outside the interface.
    static engine::RectTransform* rectTransform(const engine::Component& component) {
        return component.GetComponent<engine::RectTransform>();
    }
    // value mapped from [from1, to1] onto [from2, to2], not clamped
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }
};

}  // namespace game
