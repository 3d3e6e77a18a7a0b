/*
 * Interpolates a CanvasGroup's alpha.
 */
#include "framework/ui/TCanvasGroup.h"

#include "engine/math/Mathf.h"

namespace game {
void TCanvasGroup::SetTrans(float p) {
    // Testing the id and not the handle means only a group that was never set is looked up; a
    // destroyed one is not replaced.
    if (canvasGroup.id().index == 0) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (canvasGroup) canvasGroup->alpha = engine::Mathf::Lerp(from, to, p);
}

void RegisterTCanvasGroupTypes() {
    TBase::RegisterType<TCanvasGroup>("TCanvasGroup")
        .Field("canvasGroup", &TCanvasGroup::canvasGroup)
        .Field("from", &TCanvasGroup::from)
        .Field("to", &TCanvasGroup::to);
}

}  // namespace game
