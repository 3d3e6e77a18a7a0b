#pragma once
// Where the AI's random patrol goals come from on fields that are not the
// plain battle map: the capture-zone mode keeps them around its capture
// place, a custom map hands out points of its own ground. Both are filled in
// by the code that owns them (the capture-zone mode, the construct scene)
// and left empty elsewhere. One per world.
#include <functional>
#include <optional>

#include "engine/math/Vector3.h"

namespace game {

struct AIGoalHooks {
    // The capture place's position, when the scene has one.
    std::function<std::optional<engine::Vector3>()> capturePlacePosition;
    // A random point of the custom map's ground, while a custom map is loaded.
    std::function<std::optional<engine::Vector3>()> customMapRandomPosition;

    static AIGoalHooks& Current();
    // Whether the running mode is the capture-zone mode (or one derived from
    // it, which keeps its mode type).
    static bool CaptureZoneModeRunning();
};

}  // namespace game
