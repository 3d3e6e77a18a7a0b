#pragma once
// The root of an interface: where its elements live and how canvas units
// map to screen pixels. A screen-space root canvas places itself over the
// screen (overlay: canvas world space is screen pixels; camera: a plane
// planeDistance in front of its camera, filling the view), scaled by its
// CanvasScaler. A world-space canvas stays where its entity puts it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* cam);
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    bool pixelPerfect = false;
    float referencePixelsPerUnit = 100.0f;

    // canvas units per screen pixel inverse: one canvas unit is scaleFactor pixels
    float scaleFactor() const;
    void SetScaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1.0f; }
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera a pointer over this canvas is seen through; null for overlay.
    Camera* eventCamera() const;
    // The screen in this canvas's units (screen-space canvases).
    Vector2 sizeInCanvasUnits() const;

    // Puts a screen-space root canvas over the screen as it is now.
    void Refresh();
    // Rebuilds every interface mesh that changed this frame now.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    static void RegisterType();

private:
    Handle<Camera> camera_;
    float scaleFactor_ = 1.0f;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// How a canvas follows the screen: a fixed scale, or the reference resolution
// the layout was designed for.
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
    float referencePixelsPerUnit = 100.0f;
    float fallbackScreenDPI = 96.0f;
    float defaultSpriteDPI = 96.0f;

    float ComputeScaleFactor() const;
    static void RegisterType();
};

// Fades and gates a subtree: its alpha multiplies the elements' alpha, and
// it can make them ignore pointers or refuse interaction.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the group alphas from e up to the first group that ignores its parents.
    static float CombinedAlpha(const Entity& e);
    static bool AllowsRaycasts(const Entity& e);
    static bool AllowsInteraction(const Entity& e);
    static void RegisterType();
};

}  // namespace engine
