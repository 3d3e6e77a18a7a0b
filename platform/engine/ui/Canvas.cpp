/*
 * Works out how many screen pixels one canvas unit covers and places screen-space root canvases to
 * match. Nested canvases take their scale and event camera from the topmost canvas above them. An
 * enabled CanvasScaler on the root's entity overrides the canvas's own factor. Refresh turns the
 * scale, screen size and camera into a transform; here it runs on enable and on a camera change,
 * so after other changes the caller has to run it. Group queries walk up the parents on each call
 * and cache nothing.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/MathJson.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIRegistry.h"

namespace engine {

// In these tables a string that matches no entry reads as the first pair, so a misspelt renderMode
// becomes ScreenSpaceOverlay without an error.
NLOHMANN_JSON_SERIALIZE_ENUM(RenderMode, {{RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                          {RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                                          {RenderMode::WorldSpace, "WorldSpace"}})
NLOHMANN_JSON_SERIALIZE_ENUM(ScaleMode, {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                         {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
                                         {ScaleMode::ConstantPhysicalSize, "ConstantPhysicalSize"}})
NLOHMANN_JSON_SERIALIZE_ENUM(ScreenMatchMode, {{ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                                               {ScreenMatchMode::Expand, "Expand"},
                                               {ScreenMatchMode::Shrink, "Shrink"}})

// ---- Canvas

Camera* Canvas::worldCamera() const { return camera_.get(); }
void Canvas::SetWorldCamera(Camera* cam) {
    camera_ = cam;
    Refresh();
}

bool Canvas::isRootCanvas() const {
    // The search starts at the parent, because starting at this entity would find this canvas
    // itself.
    const Entity* p = entity().parent();
    return !p || !p->GetComponentInParent<Canvas>(true);
}

// Walks to the top without stopping at the first match, so the last canvas found is the outermost.
// With none above, the canvas returns itself, which is why the const_cast is needed.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Entity* p = entity().parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    // A CanvasScaler on a nested canvas therefore has no effect on this result.
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ComputeScaleFactor();
    return scaleFactor_;
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        // May be null when no camera is set, which agrees with Refresh laying such a canvas out as
        // an overlay.
        case RenderMode::ScreenSpaceCamera: return root->worldCamera();
        case RenderMode::WorldSpace: return root->worldCamera() ? root->worldCamera() : Camera::main();
    }
    return nullptr;
}

// A 1920 x 1080 screen at scale factor 2 gives 960 x 540 units.
Vector2 Canvas::sizeInCanvasUnits() const {
    const float s = scaleFactor();
    return Vector2(static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s);
}

void Canvas::Refresh() {
    // A nested canvas and a world-space one keep the transform they have.
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    Transform& t = transform();
    const float s = scaleFactor();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    // Also taken in camera mode with no camera set. One world unit is one pixel here, so a 1920 x
    // 1080 screen puts the centre at (960, 540, 0).
    if (!cam) {
        t.SetPosition(Vector3(w * 0.5f, h * 0.5f, 0.0f));
        t.SetRotation(Quaternion::identity);
        t.SetLocalScale(Vector3(s, s, s));
        return;
    }
    // A plane planeDistance ahead that the camera's view just covers.
    const Transform& ct = cam->transform();
    // Height of the view in world units at the plane. orthographicSize is half the height; in
    // perspective it follows from the field of view, so 60 degrees at distance 100 gives 2 * 100 *
    // tan(30°), about 115.5.
    const float viewHeight = cam->orthographic
                                 ? 2.0f * cam->orthographicSize
                                 : 2.0f * planeDistance * Mathf::Tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
    // World height of one pixel times the pixels in one canvas unit. With 115.5 over 1080 pixels
    // and a scale of 2, a unit is about 0.214, and the canvas's 540 units fill the 115.5 again.
    const float unit = viewHeight / h * s;
    const Rect pr = cam->pixelRect();
    // Uses the camera's own pixel rectangle, so a camera drawing to part of the screen gets the
    // canvas in the middle of its view.
    const Vector3 centre =
        cam->ScreenToWorldPoint(Vector3(pr.x + pr.width * 0.5f, pr.y + pr.height * 0.5f, planeDistance));
    t.SetPosition(centre);
    // Taking the camera's rotation keeps the plane parallel to the view.
    t.SetRotation(ct.rotation());
    t.SetLocalScale(Vector3(unit, unit, unit));
}

void Canvas::ForceUpdateCanvases() {
    if (World* w = World::CurrentOrNull()) w->Service<UIRegistry>().RebuildDirty();
}

void Canvas::OnEnable() { Refresh(); }

void Canvas::RegisterType() {
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::camera_)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingLayerName", &Canvas::sortingLayerName)
        .Field("pixelPerfect", &Canvas::pixelPerfect)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Field("scaleFactor", &Canvas::scaleFactor_);
}

// ---- CanvasScaler

float CanvasScaler::ComputeScaleFactor() const {
    switch (uiScaleMode) {
        // Zero or a negative factor falls back to 1, since sizeInCanvasUnits divides by the
        // result.
        case ScaleMode::ConstantPixelSize: return scaleFactor > 0 ? scaleFactor : 1.0f;
        case ScaleMode::ConstantPhysicalSize: {
            // A screen that reports no usable density takes the fallback. At 192 dpi against a
            // default of 96 the factor is 2.
            const float dpi = Screen::dpi() > 0 ? Screen::dpi() : fallbackScreenDPI;
            return defaultSpriteDPI > 0 ? dpi / defaultSpriteDPI : 1.0f;
        }
        case ScaleMode::ScaleWithScreenSize: break;
    }
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Guards the divisions below against an unset reference size.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    // For a reference of 800 x 600 on a 1600 x 900 screen, sx is 2 and sy 1.5. Expand takes 1.5,
    // leaving about 1067 x 600 units, never less than the reference; Shrink takes 2, leaving 800 x
    // 450, never more.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return Mathf::Min(sx, sy);
        case ScreenMatchMode::Shrink: return Mathf::Max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // blend in log space, so matching halfway treats doubling and halving alike
    const float logW = std::log2(sx), logH = std::log2(sy);
    // With sx 2, sy 0.5 and a match of 0.5 the logs 1 and -1 meet at 0, so the factor is 1; a
    // plain average would give 1.25.
    return std::pow(2.0f, Mathf::Lerp(logW, logH, matchWidthOrHeight));
}

void CanvasScaler::RegisterType() {
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);
}

// ---- CanvasGroup

namespace {
// Visits the enabled groups from the entity upwards. A disabled group is passed over together with
// its ignoreParentGroups flag, while the group that ends the walk is itself still counted.
template <typename F>
void ForEachGroup(const Entity& e, F&& fn) {
    for (const Entity* at = &e; at; at = at->parent()) {
        const CanvasGroup* g = at->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        fn(*g);
        if (g->ignoreParentGroups) return;
    }
}
}  // namespace

// Two nested groups at 0.5 give 0.25; with no group the result is 1.
float CanvasGroup::CombinedAlpha(const Entity& e) {
    float a = 1.0f;
    ForEachGroup(e, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

// One refusing group in the walk is enough, and a group further up cannot allow it again.
bool CanvasGroup::AllowsRaycasts(const Entity& e) {
    bool ok = true;
    ForEachGroup(e, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

bool CanvasGroup::AllowsInteraction(const Entity& e) {
    bool ok = true;
    ForEachGroup(e, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

void CanvasGroup::RegisterType() {
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
