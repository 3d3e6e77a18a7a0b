/*
 * Works out a UI rectangle from its anchors, pivot and size delta each time it is asked for, and
 * turns a wanted position, offset or size back into those fields and a local position on the
 * Transform. Sizes resolve upwards: a rectangle asks its parent for its size, which may ask its
 * own, until a screen-space root canvas or an element with no parent rectangle ends the chain.
 * Setters that change the shape go through Relayout, because a new size shifts the reference
 * points of the elements below. The utility functions at the end carry screen points onto the
 * rectangle's plane and into its local space.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/MathJson.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
    const Entity* p = entity().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = entity().GetComponentInParent<Canvas>(true);
    return c ? c->rootCanvas() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* p = parentRect();
    // With no parent rectangle the size is zero, so the anchors add nothing and sizeDelta alone is
    // the element's size.
    return p ? p->rect().size() : Vector2();
}

Rect RectTransform::rect() const {
    Vector2 size;
    const Canvas* own = GetComponent<Canvas>();
    // A screen-space root canvas takes its size from the canvas and ignores its anchors and
    // sizeDelta; a world-space one is sized like an ordinary element.
    if (own && own->isRootCanvas() && own->renderMode != RenderMode::WorldSpace) {
        size = own->sizeInCanvasUnits();
    } else {
        // In a parent 800 wide, anchors at 0.25 and 0.75 with a sizeDelta of 20 give 800 * 0.5 +
        // 20 = 420. With the pivot at 0.5 the rectangle then starts at x = -210.
        size = Vector2::Scale(ParentSize(), anchorMax_ - anchorMin_) + sizeDelta_;
    }
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return Vector2();
    const Rect pr = p->rect();
    // Stretched anchors have no single point, so the pivot picks one between them. For a parent
    // 800 wide with a centred pivot, anchors 0 to 1 and an own pivot of 0.25, the reference is
    // -400 + 800 * 0.25 = -200 in the parent's local space.
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return pr.min() + Vector2::Scale(pr.size(), anchor);
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& lp = transform().localPosition();
    return Vector2(lp.x, lp.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    templateAnchoredPosition_ = v;  // what a copy of this component's fields carries
    const Vector2 p = AnchorReference() + v;
    const Vector3& lp = transform().localPosition();
    transform().SetLocalPosition(Vector3(p.x, p.y, lp.z));
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return Vector3(a.x, a.y, transform().localPosition().z);
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    const Vector2 p = AnchorReference() + Vector2(v.x, v.y);
    transform().SetLocalPosition(Vector3(p.x, p.y, v.z));
}

template <typename F>
void RectTransform::Relayout(F&& change) {
    // Anchored positions are derived from local positions, so they have to be read before the
    // change; afterwards the same local position would give a different value. The walk starts at
    // this entity, so its own anchored position is kept too.
    std::vector<std::pair<RectTransform*, Vector2>> below;
    std::vector<const Entity*> stack{&entity()};
    while (!stack.empty()) {
        const Entity* e = stack.back();
        stack.pop_back();
        // Entities without a RectTransform are still walked through, so rectangles further down
        // are found. Pushing in reverse makes the children come off the stack in their own order.
        for (auto it = e->children().rbegin(); it != e->children().rend(); ++it) stack.push_back(*it);
        if (auto* rt = e->GetComponent<RectTransform>()) below.emplace_back(rt, rt->anchoredPosition());
    }
    change();
    for (auto& [rt, ap] : below) rt->SetAnchoredPosition(ap);  // parents first
}

namespace {
// Bit for bit: a health bar sets its size every frame, mostly to the one it has,
// and an unchanged rectangle moves nothing below it.
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

void RectTransform::SetAnchorMin(Vector2 v) {
    if (!Same(v, anchorMin_)) Relayout([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (!Same(v, anchorMax_)) Relayout([&] { anchorMax_ = v; });
}
void RectTransform::SetPivot(Vector2 v) {
    // The anchored position is kept, so the visible rectangle moves around it. With both anchors
    // at one point and a width of 100, going from pivot 0.5 to 0 changes the span from -50..50 to
    // 0..100 about the same point.
    if (!Same(v, pivot_)) Relayout([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (!Same(v, sizeDelta_)) Relayout([&] { sizeDelta_ = v; });
}

// Distance from the lower left anchor corner to the rectangle's lower left corner. With a
// sizeDelta of -20, a pivot of 0.5 and an anchored position of 0 this is 10 and offsetMax is -10,
// an inset of 10 on both sides.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower left corner and leaves the upper right where it is. Moving it by 10 with a
    // pivot of 0.5 takes 10 off sizeDelta and adds 5 to the anchored position, so offsetMax comes
    // out unchanged. The difference must be taken before sizeDelta changes, since offsetMin reads
    // it.
    const Vector2 offset = v - offsetMin();
    const Vector2 ap = anchoredPosition() + Vector2::Scale(offset, Vector2::one - pivot_);
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(ap);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    // The mirror case: the size grows by the difference and the pivot's share of it moves the
    // position, so offsetMin stays put.
    const Vector2 offset = v - offsetMax();
    const Vector2 ap = anchoredPosition() + Vector2::Scale(offset, pivot_);
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(ap);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 sd = sizeDelta_;
    // Solves the size formula of rect() for sizeDelta. With a parent of 800 and anchors spanning
    // half of it, a size of 500 needs a sizeDelta of 100.
    sd[i] = size - ParentSize()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_;
    // With both anchors on the same edge their span is zero, so sizeDelta on this axis is the size
    // itself.
    amin[axis] = anchor;
    amax[axis] = anchor;
    sd[axis] = size;
    // All three fields change in one pass, so the positions below are recorded once, against the
    // old layout.
    Relayout([&] {
        anchorMin_ = amin;
        anchorMax_ = amax;
        sizeDelta_ = sd;
    });
    Vector2 ap = anchoredPosition();
    // Measures from the edge to the pivot. An inset of 10, a size of 100 and a pivot of 0.5 give
    // 60 from the left or bottom and -60 from the right or top. The other axis keeps its anchored
    // position.
    ap[axis] = fromEnd ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    SetAnchoredPosition(ap);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = Vector3(r.xMin(), r.yMin(), 0.0f);
    corners[1] = Vector3(r.xMin(), r.yMax(), 0.0f);
    corners[2] = Vector3(r.xMax(), r.yMax(), 0.0f);
    corners[3] = Vector3(r.xMax(), r.yMin(), 0.0f);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = transform().TransformPoint(corners[i]);
}

void RectTransform::OnAttach() {
    // The infinite default means no position was given, so the one already on the Transform is
    // adopted. A single non-finite axis is enough to count as not given.
    if (std::isfinite(templateAnchoredPosition_.x) && std::isfinite(templateAnchoredPosition_.y)) {
        SetAnchoredPosition(templateAnchoredPosition_);
    } else {
        templateAnchoredPosition_ = anchoredPosition();
    }
    if (Canvas* c = GetComponent<Canvas>()) c->Refresh();
}

void RectTransform::RegisterType() {
    ComponentRegistry::Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("anchoredPosition", &RectTransform::templateAnchoredPosition_);
}

// ---- RectTransformUtility

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screenPoint) {
    if (cam) return cam->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    // overlay canvases: world space is screen pixels, looked at along +z
    return Ray(Vector3(screenPoint.x, screenPoint.y, -100.0f), Vector3::forward);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    if (Canvas* c = rect.rootCanvas()) c->Refresh();
    const Ray ray = ScreenPointToRay(cam, screenPoint);
    const Transform& t = rect.transform();
    // The plane passes through the pivot and has no edges, so a point outside the rectangle still
    // gives a hit. When the ray misses the plane, worldPoint is left as it was.
    const Plane plane(t.rotation() * Vector3::back, t.position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    const Vector3 local = rect.transform().InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    // The local point is measured from the pivot, the same space rect() uses. After a miss it is
    // never read.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
    if (!cam) return Vector2(worldPoint.x, worldPoint.y);
    const Vector3 s = cam->WorldToScreenPoint(worldPoint);
    return Vector2(s.x, s.y);
}

}  // namespace engine
