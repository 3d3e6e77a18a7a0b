/*
 * Keeps a number inside a range and shows it by moving the anchors of two optional rectangles.
 * Both the value setters and pointer dragging end in Set, which clamps, stores, redraws and then,
 * if asked, raises onValueChanged. A drag goes from a screen point to a 0 to 1 position on the
 * track, then through SetNormalizedValue back into the range. The direction is a public field with
 * no setter, so changing it moves nothing until the next UpdateVisuals.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// With this macro an unknown string reads as the first pair, so LeftToRight must stay first to
// remain the fallback.
NLOHMANN_JSON_SERIALIZE_ENUM(Slider::Direction, {{Slider::Direction::LeftToRight, "LeftToRight"},
                                                 {Slider::Direction::RightToLeft, "RightToLeft"},
                                                 {Slider::Direction::BottomToTop, "BottomToTop"},
                                                 {Slider::Direction::TopToBottom, "TopToBottom"}})

namespace {
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
int AxisOf(Slider::Direction d) {
    return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom ? 1 : 0;
}
}  // namespace

float Slider::Clamp(float v) const {
    v = Mathf::Clamp(v, min_, max_);
    return whole_ ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float c = Clamp(v);
    // Compares after clamping, so dragging on past the end of the track raises no further events.
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    return Mathf::Approximately(min_, max_) ? 0.0f : Mathf::InverseLerp(min_, max_, value_);
}
void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(min_, max_, v)); }

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    // Set returns early when the value still fits, yet its place in the range has moved. With
    // value 5, min 0 and max raised from 10 to 20, the value stays 5 but the normalized value
    // falls from 0.5 to 0.25.
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    fill_ = r;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
    handle_ = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction);
    const float n = normalizedValue();
    if (RectTransform* f = fill_.get()) {
        // Only the chosen axis is rewritten; the other keeps its anchors. At 0.25 the fill covers
        // 0 to 0.25, or 0.75 to 1 when reversed.
        Vector2 amin = f->anchorMin(), amax = f->anchorMax();
        amin[axis] = 0.0f;
        amax[axis] = 1.0f;
        if (Reversed(direction)) {
            amin[axis] = 1.0f - n;
        } else {
            amax[axis] = n;
        }
        f->SetAnchorMin(amin);
        f->SetAnchorMax(amax);
    }
    if (RectTransform* h = handle_.get()) {
        Vector2 amin = h->anchorMin(), amax = h->anchorMax();
        amin[axis] = amax[axis] = Reversed(direction) ? 1.0f - n : n;
        h->SetAnchorMin(amin);
        h->SetAnchorMax(amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The handle's parent is the track the value runs along; else the fill's, else the slider.
    RectTransform* track = nullptr;
    if (RectTransform* h = handle_.get()) track = h->parentRect();
    if (!track)
        if (RectTransform* f = fill_.get()) track = f->parentRect();
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*track, e.position, e.pressEventCamera(), local))
        return;
    const int axis = AxisOf(direction);
    const Rect r = track->rect();
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0.0f) return;
    // Measured from the low edge of the track: on a 200 wide track starting at -100, local 50
    // gives 150 / 200 = 0.75, or 0.25 when reversed.
    float n = Mathf::Clamp01((local[axis] - r.min()[axis]) / size);
    if (Reversed(direction)) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerEventData::InputButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left && isActiveAndEnabled() && IsInteractable()) UpdateDrag(e);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly, so a value stored out of range is corrected without raising
    // onValueChanged.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::RegisterType() {
    ComponentRegistry::Register<Slider>("Slider")
        .Inherits<Selectable>()
        .Field("minValue", &Slider::min_)
        .Field("maxValue", &Slider::max_)
        .Field("wholeNumbers", &Slider::whole_)
        .Field("value", &Slider::value_)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fill_)
        .Field("handleRect", &Slider::handle_);
}

}  // namespace engine
