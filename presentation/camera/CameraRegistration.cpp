#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "presentation/camera/CameraFollowProxy.h"
#include "presentation/camera/LookAt.h"
#include "presentation/camera/SmoothFollow.h"

namespace game {
namespace {
const auto kSmoothFollow = engine::ComponentRegistry::Register<SmoothFollow>("SmoothFollow")
                               .Field("target", &SmoothFollow::target)
                               .Field("dampH", &SmoothFollow::dampH)
                               .Field("dampV", &SmoothFollow::dampV)
                               .Field("UseDamp", &SmoothFollow::useDamp);
const auto kCameraFollowProxy = engine::ComponentRegistry::Register<CameraFollowProxy>("CameraFollowProxy");
const auto kLookAt = engine::ComponentRegistry::Register<LookAt>("LookAt").Field("target", &LookAt::target);
const auto kDepthTex = engine::ComponentRegistry::Register<CameraDepthTexSetter>("CameraDepthTexSetter");
}  // namespace

void CameraDepthTexSetter::OnEnable() {
    if (engine::Camera* main = engine::Camera::main()) main->depthTextureMode |= engine::kDepthTextureDepth;
}

}  // namespace game
