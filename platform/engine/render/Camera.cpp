/*
 * Converts points and rays between world, viewport and screen space, builds a camera's matrices,
 * and keeps the list of cameras that main and allCameras search. Screen conversions pass through
 * viewport space, with pixelRect as the link to pixels; aspect comes from the same rectangle
 * unless one was set. Enabling a camera adds it to the world's registry and disabling removes it,
 * while the queries still check the active state of each entry.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/MathJson.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// The JSON library falls back to the first pair for an unknown name, so an unrecognised clear flag
// reads as Skybox.
NLOHMANN_JSON_SERIALIZE_ENUM(CameraClearFlags, {{CameraClearFlags::Skybox, "Skybox"},
                                                {CameraClearFlags::SolidColor, "SolidColor"},
                                                {CameraClearFlags::Depth, "Depth"},
                                                {CameraClearFlags::Nothing, "Nothing"}})

namespace {
// Keeps a point off the camera plane, where the projection divides by zero.
float OffPlane(float z) {
    constexpr float kMin = 1e-7f;
    if (Mathf::Abs(z) >= kMin) return z;
    // The sign is kept so that a point just behind the camera stays behind; exactly zero counts as
    // in front.
    return z < 0 ? -kMin : kMin;
}
}  // namespace

// ---- registry

void CameraRegistry::Add(Camera& c) {
    // A camera already listed keeps its place, since main() depends on the order.
    for (auto& h : cameras_)
        if (h.get() == &c) return;
    // Handles that no longer resolve are cleared out here and in Remove, so the list does not
    // collect dead entries.
    std::erase_if(cameras_, [](const Handle<Camera>& h) { return !h; });
    cameras_.emplace_back(&c);
}

void CameraRegistry::Remove(Camera& c) {
    std::erase_if(cameras_, [&](const Handle<Camera>& h) { return !h || h.get() == &c; });
}

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    // The lookup can give null, in which case there is no main camera.
    const CameraRegistry* reg = w->FindService<CameraRegistry>();
    if (!reg) return nullptr;
    for (const auto& h : reg->cameras())
        if (Camera* c = h.get(); c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* w = World::CurrentOrNull();
    if (const CameraRegistry* reg = w ? w->FindService<CameraRegistry>() : nullptr)
        for (const auto& h : reg->cameras())
            if (Camera* c = h.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

void Camera::OnEnable() { entity().world().Service<CameraRegistry>().Add(*this); }

// A camera that is disabled and enabled again rejoins at the end, so another camera with the same
// tag may become main().
void Camera::OnDisable() {
    if (auto* reg = entity().world().FindService<CameraRegistry>()) reg->Remove(*this);
}

// ---- projection

Rect Camera::pixelRect() const {
    float w, h;
    // A target texture replaces the screen as the base size. A rect of x 0.5 and width 0.5 on 1920
    // pixels gives x 960 and width 960.
    if (const RenderTexture* rt = targetTexture()) {
        w = static_cast<float>(rt->width());
        h = static_cast<float>(rt->height());
    } else {
        w = static_cast<float>(Screen::width());
        h = static_cast<float>(Screen::height());
    }
    return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

float Camera::aspect() const {
    // Zero or a negative value means no aspect was set. A rectangle without height gives 1 instead
    // of a division by zero.
    if (aspect_ > 0.0f) return aspect_;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the visible height: size 5 at aspect 2 shows 10 units
        // vertically and 20 horizontally.
        const float hw = orthographicSize * aspect();
        return Matrix4x4::Ortho(-hw, hw, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse uses unit scale, so scaling the entity does not distort the view. The flip then
    // turns forward from +z to -z: a point 10 units ahead gets z = -10.
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) *
           Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one).inverse();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    // Camera-relative position without the matrix's z flip, so z is positive in front.
    const Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
    Vector2 ndc;
    if (orthographic) {
        ndc = Vector2(local.x / (orthographicSize * aspect()), local.y / orthographicSize);
    } else {
        // Half the visible height at distance z is z * tanHalf. With 60 degrees and z = 10 that is
        // about 5.77, so a point 5.77 units up lands on the top edge, at viewport y = 1.
        const float tanHalf = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float z = OffPlane(local.z);
        ndc = Vector2(local.x / (z * tanHalf * aspect()), local.y / (z * tanHalf));
    }
    // Returns the real distance, not the one adjusted by OffPlane. In perspective a point behind
    // the camera has x and y mirrored, so check for a negative z before using them.
    return Vector3((ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, local.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    const Vector2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    Vector3 local;
    if (orthographic) {
        local = Vector3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, viewport.z);
    } else {
        const float tanHalf = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        // The sideways offset grows with z, so in perspective z = 0 gives the camera's own
        // position for every viewport point.
        local = Vector3(ndc.x * tanHalf * aspect() * viewport.z, ndc.y * tanHalf * viewport.z, viewport.z);
    }
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    // Measured from the rectangle's own corner: pixel 1440 in a rectangle at x 960, 960 wide,
    // gives 0.5. An empty rectangle gives 0.
    return Vector3(r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
                   screen.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    const Rect r = pixelRect();
    return Vector3(r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z);
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Transform& t = transform();
    const Vector2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    if (orthographic) {
        // Orthographic rays are parallel, so the viewport point moves the origin and leaves the
        // direction alone.
        const Vector3 local(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, nearClipPlane);
        return Ray(t.position() + t.rotation() * local, t.forward());
    }
    const float tanHalf = Mathf::Tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // The forward component is 1, not the vector's length, so scaling by nearClipPlane puts the
    // origin exactly on the near plane, also for rays towards the edges.
    const Vector3 dir(ndc.x * tanHalf * aspect(), ndc.y * tanHalf, 1.0f);
    return Ray(t.position() + t.rotation() * (dir * nearClipPlane), t.rotation() * dir);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() {
    // Without a target texture this does nothing, and clearFlags is not consulted.
    if (RenderTexture* rt = targetTexture()) rt->Clear(backgroundColor);
}

// The strings are the field names used in templates, so renaming one breaks the data that uses it.
// The target texture, the aspect override and useOcclusionCulling are not registered here.
void Camera::RegisterType() {
    ComponentRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("eventMask", &Camera::eventMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depthTextureMode", &Camera::depthTextureMode)
        .Field("allowHDR", &Camera::allowHDR)
        .Field("allowMSAA", &Camera::allowMSAA);
}

void BlurEffect::RegisterType() {
    ComponentRegistry::Register<BlurEffect>("BlurEffect")
        .Field("blurSize", &BlurEffect::blurSize)
        .Field("blurIterations", &BlurEffect::blurIterations)
        .Field("downsample", &BlurEffect::downsample);
}

}  // namespace engine
