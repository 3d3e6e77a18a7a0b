/*
 * Interpolates fieldOfView on the entity's Camera; if there is none, a step changes nothing.
 */
#include "framework/ui/TFov.h"

#include "engine/math/Mathf.h"

namespace game {
void TFov::SetTrans(float p) {
    if (!cam) cam = GetComponent<engine::Camera>();
    if (cam) cam->fieldOfView = engine::Mathf::Lerp(from, to, p);
}

void RegisterTFovTypes() { TBase::RegisterType<TFov>("TFov").Field("from", &TFov::from).Field("to", &TFov::to); }

}  // namespace game
