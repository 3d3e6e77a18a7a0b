#include "framework/ui/TFov.h"

#include "engine/math/Mathf.h"

namespace game {
namespace {
const auto kRegistered = TBase::RegisterType<TFov>("TFov").Field("from", &TFov::from).Field("to", &TFov::to);
}  // namespace

void TFov::SetTrans(float p) {
    if (!cam) cam = GetComponent<engine::Camera>();
    if (cam) cam->fieldOfView = engine::Mathf::Lerp(from, to, p);
}

}  // namespace game
