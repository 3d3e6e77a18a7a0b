#pragma once
// The detector settings every networked map object's template carries,
// registered on the concrete type so that its template reads them by name.
#include <utility>

#include "engine/scene/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderer.h"
#include "match/map/NetTankEnterDetector.h"

namespace game {

template <typename T>
engine::ComponentRegistry::Builder<T> DetectorFields(engine::ComponentRegistry::Builder<T> b) {
    b.Field("disableAfterEnter", &NetTankEnterDetector::disableAfterEnter)
        .Field("timeDuration", &NetTankEnterDetector::timeDuration)
        .Field("resetAfterTimeFinished", &NetTankEnterDetector::resetAfterTimeFinished)
        .Field("ifResetPosition", &NetTankEnterDetector::ifResetPosition)
        .Field("render", &NetTankEnterDetector::render)
        .Field("enterSound", &NetTankEnterDetector::enterSound);
    return b;
}

}  // namespace game
