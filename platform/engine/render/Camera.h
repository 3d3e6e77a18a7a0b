#pragma once
// A pinhole camera: it looks along its entity's forward (+z), with a vertical
// field of view in degrees and an aspect taken from the pixels it covers
// (the screen, or its target texture) unless the game sets one. Projection
// queries follow the same pinhole the matrices describe, so a world point
// maps to the pixel it would be drawn at and a pixel back to the ray through
// it. Screen pixels have the origin at the bottom left.
//
// Camera::main() is the first enabled camera on an active entity tagged
// "MainCamera", in the order the cameras were enabled.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// flags
enum DepthTextureMode : uint32_t {
    kDepthTextureNone = 0,
    kDepthTextureDepth = 1,
    kDepthTextureDepthNormals = 2,
    kDepthTextureMotionVectors = 4,
};

class Camera : public Behaviour {
public:
    static Camera* main();
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    // projection
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0.0f; }

    // the part of the screen drawn into, normalised
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }

    // drawing settings
    float depth = 0.0f;
    uint32_t cullingMask = 0xFFFFFFFFu;
    uint32_t eventMask = 0xFFFFFFFFu;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    uint32_t depthTextureMode = kDepthTextureNone;
    bool allowHDR = true;
    bool allowMSAA = true;
    bool useOcclusionCulling = true;
    RenderTexture* targetTexture() const { return target_.get(); }
    void SetTargetTexture(RenderTexture* rt) { target_ = rt; }

    // matrices (camera space looks down -z, as the projection expects)
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

    // points: screen (x, y pixels, z = world units in front of the camera),
    // viewport (0..1 over the camera's rect, same z)
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // The ray through a pixel, starting on the near plane.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Draws into the target texture: headless, every pixel the background colour.
    void Render();

    void OnEnable() override;
    void OnDisable() override;
    static void RegisterType();

private:
    float aspect_ = 0.0f;  // 0: from the pixel rect
    Handle<RenderTexture> target_;
};

// The cameras of a world in the order they were enabled.
class CameraRegistry : public WorldService {
public:
    explicit CameraRegistry(World&) {}
    void Add(Camera& c);
    void Remove(Camera& c);
    const std::vector<Handle<Camera>>& cameras() const { return cameras_; }

private:
    std::vector<Handle<Camera>> cameras_;
};

// A blur over what a camera draws, switched on and off with its enabled flag.
class BlurEffect : public Behaviour {
public:
    float blurSize = 3.0f;
    int blurIterations = 2;
    int downsample = 1;
    static void RegisterType();
};

}  // namespace engine
