/*
 * Turns touches on the stick's rectangle into move and stop events kept per world, so listeners
 * need no pointer to the stick. On_TouchStart picks the finger and the centre, On_TouchDown moves
 * the knob and broadcasts, and On_TouchUp puts both parts back and broadcasts the stop.
 * fingerIndex ties the three together, with -1 for no finger. Offsets are measured in the
 * rectangle's local space, which ToLocal reaches from screen points through the canvas that Start
 * looked up.
 */
#include "presentation/input/JoyStick.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/core/LocalDBCtrl.h"
#include "touch/GestureSource.h"

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;

using JoyStickOfWorld = engine::WorldLocal<engine::Handle<JoyStick>>;
// The tags make each event's WorldLocal a type of its own, so another per-world event with the
// same signature does not share its slot.
struct MoveTag;
struct StopTag;

constexpr std::string_view kFixedJoyStickMode = "FixedJoyStickMode";

Vector2 Flat(const Vector3& v) { return {v.x, v.y}; }
Vector3 Raised(const Vector2& v) { return {v.x, v.y, 0.0f}; }

}  // namespace

JoyStick* JoyStick::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    const engine::Handle<JoyStick>* stick = world ? JoyStickOfWorld::Find(*world) : nullptr;
    return stick ? stick->get() : nullptr;
}

engine::Event<Vector2>& JoyStick::onJoyStickMove_Vector2_NotNormalized(engine::World& world) {
    return engine::WorldLocal<engine::Event<Vector2>, MoveTag>::In(world);
}
engine::Event<Vector2>& JoyStick::onJoyStickMove_Vector2_NotNormalized() {
    return onJoyStickMove_Vector2_NotNormalized(engine::World::Current());
}
engine::Event<>& JoyStick::onJoyStickStop(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, StopTag>::In(world);
}
engine::Event<>& JoyStick::onJoyStickStop() { return onJoyStickStop(engine::World::Current()); }

bool JoyStick::FixedOrigionMode() { return LocalDBCtrl::GetBool(kFixedJoyStickMode); }

void JoyStick::Awake() { JoyStickOfWorld::In(entity().world()) = this; }

void JoyStick::Start() {
    canvasHandle_ = GetComponentInParent<engine::Canvas>();
    auto* rect = GetComponent<engine::RectTransform>();
    engine::RectTransform* parentRect = rect ? rect->parentRect() : nullptr;
    const auto* scaler = GetComponentInParent<engine::CanvasScaler>();
    if (rect && parentRect && scaler && joyArea) {
        const float reference = scaler->referenceResolution.x;
        const float parentWidth = parentRect->rect().width;
        // With a reference width of 1280 and a parent 1480 wide, the zone becomes joyArea's width
        // plus 100. The sum starts from joyArea's width, not from the zone's own.
        if (reference < parentWidth)
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                            joyArea->rect().width + (parentWidth - reference) * 0.5f);
    }
    if (joyTouch) originPos = joyTouch->transform().localPosition();
}

void JoyStick::OnEnable() {
    touch::GestureSource& source = touch::GestureSource::Of(entity().world());
    touchStart_ = source.onTouchStart.Subscribe([this](const touch::Gesture& g) { On_TouchStart(g); });
    touchDown_ = source.onTouchDown.Subscribe([this](const touch::Gesture& g) { On_TouchDown(g); });
    touchUp_ = source.onTouchUp.Subscribe([this](const touch::Gesture& g) { On_TouchUp(g); });
}

void JoyStick::OnDisable() {
    touchStart_.Reset();
    touchDown_.Reset();
    touchUp_.Reset();
}

engine::Entity* JoyStick::GetCanvasObjectByTouchPos(float x, float y) {
    // The flag records the attempt, not its success, so a search that found no raycaster is not
    // repeated at each touch.
    if (!raycasterLookedUp_) {
        raycasterLookedUp_ = true;
        raycaster_ = GetComponentInParent<engine::GraphicRaycaster>();
    }
    engine::GraphicRaycaster* raycaster = raycaster_.get();
    if (!raycaster) return nullptr;
    engine::PointerEventData pointer(engine::EventSystem::current());
    pointer.position = {x, y};
    pointer.pressPosition = {x, y};
    results_.clear();
    raycaster->Raycast(pointer, results_);
    return results_.empty() ? nullptr : results_.front().gameObject.get();
}

Vector2 JoyStick::ToLocal(Vector2 screen) const {
    Vector2 local;
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return local;
    const engine::Canvas* canvas = canvasHandle_.get();
    const engine::Camera* cam = canvas ? canvas->worldCamera() : nullptr;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, cam, local);
    return local;
}

void JoyStick::On_TouchStart(const touch::Gesture& g) {
    // The topmost element must be this very entity, so a button drawn over the zone keeps its own
    // touches.
    if (GetCanvasObjectByTouchPos(g.position.x, g.position.y) != &entity()) return;
    fingerIndex = g.fingerIndex;
    if (FixedOrigionMode()) {
        areaPos = joyArea ? Flat(joyArea->transform().localPosition()) : Vector2();
        startPos = areaPos;
        // The base already stands in place, so a press off its centre is a deflection at once and
        // is handled without waiting for the next touch event.
        On_TouchDown(g);
        return;
    }
    areaPos = ToLocal(g.position);
    if (leftOrigin) {
        const Vector2 corner = Flat(leftOrigin->transform().localPosition());
        // Each axis is held alone: with the corner at (-300, -200), a touch at (-350, 50) puts the
        // base at (-300, 50).
        if (areaPos.x < corner.x) areaPos.x = corner.x;
        if (areaPos.y < corner.y) areaPos.y = corner.y;
    }
    startPos = areaPos;
}

void JoyStick::On_TouchDown(const touch::Gesture& g) {
    // A finger that lost the stick to a later one no longer matches, so its moves are ignored from
    // then on.
    if (g.fingerIndex != fingerIndex || fingerIndex < 0) return;
    localPos = ToLocal(g.position);
    Vector2 offset = localPos - startPos;
    if (!started) {
        // A zero offset leaves started false, so the base is not moved and nothing is sent yet.
        if (offset == Vector2()) return;
        started = true;
        if (joyArea) joyArea->transform().SetLocalPosition(Raised(areaPos));
    }
    // An offset of (300, 400) has length 500, so the knob stops at (108, 144) from the centre and
    // listeners get (0.6, 0.8).
    if (offset.sqrMagnitude() > RADIUS_SQR) {
        localPos = areaPos + offset.normalized() * RADIUS;
        offset = localPos - areaPos;
    }
    if (joyTouch) joyTouch->transform().SetLocalPosition(Raised(localPos));
    // A finger back exactly on the centre sends no zero vector, and the stop event comes from
    // lifting alone.
    if (offset != Vector2()) onJoyStickMove_Vector2_NotNormalized(entity().world()).Invoke(offset / RADIUS);
}

void JoyStick::On_TouchUp(const touch::Gesture& g) {
    if (g.fingerIndex != fingerIndex || fingerIndex < 0) return;
    fingerIndex = -1;
    if (joyTouch) joyTouch->transform().SetLocalPosition(originPos);
    // The base takes the rest position that Start read from the knob, which also undoes its move
    // to the touch point in floating mode.
    if (joyArea) joyArea->transform().SetLocalPosition(originPos);
    started = false;
    onJoyStickStop(entity().world()).Invoke();
}

}  // namespace game
