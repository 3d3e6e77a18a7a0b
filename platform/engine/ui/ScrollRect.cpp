/*
 * Scrolls by moving the content's anchored position, while the bounds are measured afresh from
 * where the content and view lie. Drags, wheel steps and inertia each propose a position, ask
 * Offset what gap it would leave, correct it according to the movement type and write it through a
 * setter that respects locked axes. A drag adds the pointer's travel to the positions stored when
 * it began. LateUpdate runs the spring and inertia while nothing is dragged, learns the velocity
 * during a drag, and raises the change event by comparing with the previous frame's position.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A string that is not in the table reads as the first entry, Unrestricted.
NLOHMANN_JSON_SERIALIZE_ENUM(ScrollRect::MovementType, {{ScrollRect::MovementType::Unrestricted, "Unrestricted"},
                                                        {ScrollRect::MovementType::Elastic, "Elastic"},
                                                        {ScrollRect::MovementType::Clamped, "Clamped"}})

namespace {
// How far a drag past the edge shows: less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // Also keeps the division below away from a zero view size.
    if (viewSize <= 0.0f) return 0.0f;
    // The result approaches viewSize but never reaches it. With a view of 100, a stretch of 100
    // shows as (1 - 1 / 1.55) * 100, about 35.5.
    return (1.0f - 1.0f / ((Mathf::Abs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    const RectTransform* v = viewRect();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    const RectTransform* c = content_.get();
    const RectTransform* v = viewRect();
    if (!c || !v) return Rect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // Starting from inverted infinities lets the first corner set both ends. The result is an
    // upright box in the view's space, which encloses the content even when it is rotated or
    // scaled against the view.
    Vector2 lo = Vector2::positiveInfinity, hi = Vector2::negativeInfinity;
    for (const Vector3& w : corners) {
        const Vector3 p = v->transform().InverseTransformPoint(w);
        lo = Vector2::Min(lo, Vector2(p.x, p.y));
        hi = Vector2::Max(hi, Vector2(p.x, p.y));
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    Rect content = ContentBounds();
    // Tests a proposed move on a copy of the bounds, so callers can correct a position before
    // anything is written.
    content.x += delta.x;
    content.y += delta.y;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        const float cmin = content.min()[axis], cmax = content.max()[axis];
        const float vmin = view.min()[axis], vmax = view.max()[axis];
        if (cmax - cmin <= vmax - vmin) {
            // content smaller than the view: it rests on the view's top or left edge
            offset[axis] = axis == 0 ? vmin - cmin : vmax - cmax;
        } else if (cmin > vmin) {
            // With the view at 0..100 and content at -50..250, a delta of 70 puts the content at
            // 20..320 and gives -20 here. Content larger than the view can leave a gap on one side
            // only, so the two branches never compete.
            offset[axis] = vmin - cmin;
        } else if (cmax < vmax) {
            offset[axis] = vmax - cmax;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    // A locked axis keeps its present value whatever the caller asked for.
    if (!horizontal) p.x = now.x;
    if (!vertical) p.y = now.y;
    if (p != now) c->SetAnchoredPosition(p);
}

Vector2 ScrollRect::normalizedPosition() const {
    const Rect view = ViewBounds();
    const Rect content = ContentBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        const float span = content.size()[axis] - view.size()[axis];
        // Content that fits has no range to scroll through, and a zero span could not be divided
        // by, so the answer is just one end or the other.
        if (span <= 0.0f) {
            out[axis] = view.min()[axis] > content.min()[axis] ? 1.0f : 0.0f;
        } else {
            // View 0..100 over content -50..250 has a span of 200 and gives 50 / 200 = 0.25.
            out[axis] = (view.min()[axis] - content.min()[axis]) / span;
        }
    }
    return out;
}

void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = content_.get();
    if (!c) return;
    const Rect view = ViewBounds();
    const Rect content = ContentBounds();
    const float span = content.size()[axis] - view.size()[axis];
    // The inverse of normalizedPosition. In the same layout, asking for 0.5 wants the content's
    // minimum at -100, a move of -50. The value is not clamped, and the write goes straight to the
    // content, so a locked axis can be set from here too.
    const float wantedMin = view.min()[axis] - v * span;
    const float move = wantedMin - content.min()[axis];
    if (Mathf::Abs(move) <= 0.001f) return;
    Vector2 ap = c->anchoredPosition();
    ap[axis] += move;
    c->SetAnchoredPosition(ap);
    // Otherwise leftover inertia would carry the content away from the position just set.
    velocity[axis] = 0.0f;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left) velocity = Vector2();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    // Until every check here has passed dragging_ stays as it was, and OnDrag ignores its events
    // while that is false.
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) return;
    const RectTransform* v = viewRect();
    if (!v ||
        !RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera(), pointerStart_))
        return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) return;
    const RectTransform* v = viewRect();
    Vector2 local;
    if (!v || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera(), local))
        return;
    // Counted from the start of the drag and not from the last frame, so edge corrections do not
    // build up and the content returns under the pointer when it comes back.
    Vector2 position = contentStart_ + (local - pointerStart_);
    const Vector2 offset = Offset(position - content_->anchoredPosition());
    position += offset;
    // At this point the position is fully inside the bounds, and elastic movement gives part of
    // the overshoot back. An overshoot of 20 in a view of 100 has an offset of -20 and ends about
    // 9.9 past the edge.
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], view.size()[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // The velocity is left alone, so LateUpdate can carry the content on from the speed of the
    // drag.
    if (e.button == PointerEventData::InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    Vector2 delta = e.scrollDelta;
    delta.y *= -1.0f;  // wheel up moves the content down
    // When only one axis scrolls, the stronger wheel direction drives it, so a sideways wheel can
    // still move a vertical list.
    if (vertical && !horizontal && Mathf::Abs(delta.x) > Mathf::Abs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && Mathf::Abs(delta.y) > Mathf::Abs(delta.x)) delta.x = delta.y;
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += Offset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    // Unscaled time keeps scrolling at its own pace whatever the game's time scale is.
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = Offset(Vector2());
    if (!dragging_ && dt > 0.0f && (offset != Vector2() || velocity != Vector2())) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                // spring back within about `elasticity` seconds
                float speed = velocity[axis];
                // The spring aims at the nearest position without a gap and starts from the
                // current velocity, so a fling past the edge turns round smoothly.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity,
                                                   Mathf::Infinity, dt);
                velocity[axis] = Mathf::Abs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                // decelerationRate is the share of the speed left after one second. At 0.135, half
                // a second leaves about 0.37 of it, whatever the frame rate. Speeds below 1 are
                // cut to zero so that the motion ends.
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (Mathf::Abs(velocity[axis]) < 1.0f) velocity[axis] = 0.0f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) position += Offset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    const Vector2 now = c->anchoredPosition();
    // Blends towards the measured speed so that one uneven frame does not decide the fling. With
    // dt at 0.02, a move of 4 measures 200 per second, and a velocity of 0 becomes 40.
    if (dragging_ && inertia && dt > 0.0f && prevKnown_)
        velocity = Vector2::Lerp(velocity, (now - prevPosition_) / dt, dt * 10.0f);
    if (prevKnown_ && now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = now;
    prevKnown_ = true;
}

// Forgets the last position, so a move made while disabled counts neither as drag speed nor as a
// change to report.
void ScrollRect::OnEnable() { prevKnown_ = false; }

void ScrollRect::RegisterType() {
    ComponentRegistry::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace engine
