#include "engine/scene/ComponentRegistry.h"
#include "presentation/camera/CameraFollowProxy.h"
#include "presentation/camera/SmoothFollow.h"

namespace game {
namespace {
const auto kSmoothFollow =
    engine::ComponentRegistry::Register<SmoothFollow>("SmoothFollow").Field("target", &SmoothFollow::target);
const auto kCameraFollowProxy = engine::ComponentRegistry::Register<CameraFollowProxy>("CameraFollowProxy");
}  // namespace
}  // namespace game
