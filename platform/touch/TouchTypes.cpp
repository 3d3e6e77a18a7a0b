/*
 * Enters the touch layer as resting on engine; no types follow, so the result is dropped.
 */
#include "touch/TouchTypes.h"

#include "engine/scene/LayerRegistry.h"

namespace touch {

void RegisterTouchTypes() { (void)engine::LayerRegistry::Enter("touch", {"engine"}); }

}  // namespace touch
