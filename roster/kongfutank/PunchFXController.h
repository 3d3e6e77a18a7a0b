#pragma once
// The pool of punch effects on the kung-fu turret: each punch takes an idle
// effect (or a new one from the template), sizes it like the punch volume
// and plays it in the punch's colour; an effect that has stopped playing is
// put away the next frame. The pool never shrinks.
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"
#include "roster/kongfutank/KongFuTypes.h"

namespace game {

class BaseFX;

class PunchFXController : public TEngineBehaviour {
public:
    static const engine::Vector3 NormalSize;
    static const engine::Vector3 WideSize;
    static const engine::Vector3 LongSize;
    static const engine::Vector3 LongWideSize;
    static const engine::Vector3 ShortWideSize;
    // The scale of a size; none for a value outside the five.
    static std::optional<engine::Vector3> ScaleOf(KongFuPunchFXSize size);

    void PlayFX(KongFuPunchFXSize punchType, KongFuPunchColor pColor);
    void Update() override;

    engine::Handle<BaseFX> punchFXTemplate;
    std::vector<engine::Handle<BaseFX>> pool;
};

}  // namespace game
