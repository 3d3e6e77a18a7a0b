#pragma once
// A viewport that shows part of a larger content rectangle, moved by drags,
// the scroll wheel and inertia. normalizedPosition is where the view sits
// over the content: (0, 0) at the content's bottom left, (1, 1) top right.
// onValueChanged reports it in the late update of every frame the content
// moved (and only then).
#include "engine/core/Event.h"
#include "engine/math/Geometry.h"
#include "engine/ui/EventData.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* r) { content_ = r; }
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* r) { viewport_ = r; }
    // the viewport, or this rectangle when there is none
    RectTransform* viewRect() const;

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Vector2 velocity;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = Vector2(); }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;
    void OnEnable() override;
    static void RegisterType();

private:
    // content and view in the view rectangle's space
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // How far the content must move to show no gap (zero when none).
    Vector2 Offset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalized(int axis, float v);

    Handle<RectTransform> content_;
    Handle<RectTransform> viewport_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 prevPosition_;
    bool prevKnown_ = false;
};

}  // namespace engine
