#pragma once
// The layout rectangle of an interface element, kept beside its entity's
// Transform. Anchors are fractions of the parent's rectangle, the pivot a
// fraction of this one; the anchored position is where the pivot sits
// relative to the anchor reference point, and sizeDelta what the size adds to
// the anchors' span. The entity's local position is the one truth of where
// the element is: the anchored position is derived from it, so code that
// moves the Transform directly moves the element. Changing this rectangle's
// size, anchors or pivot keeps the anchored positions of the elements below.
//
// A screen-space root canvas's rectangle is the screen in canvas units.
#include "engine/core/Component.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Canvas;
class Camera;

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    const Vector2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    const Vector2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    const Vector2& pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // In local space, around the pivot.
    Rect rect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // bottom left, top left, top right, bottom right
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    RectTransform* parentRect() const;
    Canvas* rootCanvas() const;

    void OnAttach() override;
    static void RegisterType();

private:
    Vector2 ParentSize() const;
    Vector2 AnchorReference() const;
    // Runs a change of this rectangle while every element below keeps its anchored position.
    template <typename F>
    void Relayout(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The template's value, put on the Transform when the element attaches.
    Vector2 templateAnchoredPosition_{Mathf::Infinity, Mathf::Infinity};
};

// Conversions between screen pixels and interface rectangles. Pass the
// canvas's camera for camera and world-space canvases, null for overlay ones.
class RectTransformUtility {
public:
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* cam);
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint);
};

}  // namespace engine
