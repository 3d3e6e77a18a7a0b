/*
 * Registers the camera components under their scene names with their data fields, and switches on
 * the main camera's depth texture.
 */
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "presentation/camera/CameraFollowProxy.h"
#include "presentation/camera/LookAt.h"
#include "presentation/camera/SmoothFollow.h"

namespace game {
void CameraDepthTexSetter::OnEnable() {
    // Or-ing the flag in keeps the depth texture modes already set.
    if (engine::Camera* main = engine::Camera::main()) main->depthTextureMode |= engine::kDepthTextureDepth;
}

void RegisterCameraRegistrationTypes() {
    // The strings are independent of the member names, as "UseDamp" for useDamp shows, so renaming
    // a member must leave its string alone.
    engine::ComponentRegistry::Register<SmoothFollow>("SmoothFollow")
        .Field("target", &SmoothFollow::target)
        .Field("dampH", &SmoothFollow::dampH)
        .Field("dampV", &SmoothFollow::dampV)
        .Field("UseDamp", &SmoothFollow::useDamp);
    engine::ComponentRegistry::Register<CameraFollowProxy>("CameraFollowProxy");
    engine::ComponentRegistry::Register<LookAt>("LookAt").Field("target", &LookAt::target);
    engine::ComponentRegistry::Register<CameraDepthTexSetter>("CameraDepthTexSetter");
}

}  // namespace game
