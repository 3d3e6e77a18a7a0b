/*
 * Turns the input of one frame into interface events. Update lets the current event system alone
 * proceed, feeds touches or else the mouse through a hit test, press handling, hover changes and
 * drag handling, and then serves the selected entity. Each pointer keeps a PointerEventData record
 * between frames, and the steps communicate through its press, drag and hover fields, so their
 * order matters. The hit test has to fill pointerCurrentRaycast before the press step reads it.
 * Handlers run in the middle of these steps and may change the selection or disable the system,
 * which is why handles are read again after a dispatch.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIRegistry.h"

namespace engine {

// ---- event data

Entity* BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

// Null when nothing is hit now or the raycaster that reported the hit is gone, so callers have to
// test the result.
Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

// Uses the raycast stored at press time, so the camera stays the same during a drag even when the
// pointer moves over another canvas.
Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

// ---- raycasters

void BaseRaycaster::OnEnable() { entity().world().Service<UIRegistry>().AddRaycaster(*this); }

// The lookup may yield null here, so the registry is tested before the raycaster is taken out of
// it.
void BaseRaycaster::OnDisable() {
    if (auto* reg = entity().world().FindService<UIRegistry>()) reg->RemoveRaycaster(*this);
}

// ---- event system

EventSystem* EventSystem::current() {
    // Each link may be missing: no world, no registry in it, or no event system in the registry.
    // All three give null.
    World* w = World::CurrentOrNull();
    const UIRegistry* reg = w ? w->FindService<UIRegistry>() : nullptr;
    return reg ? reg->currentEventSystem() : nullptr;
}

void EventSystem::OnEnable() { entity().world().Service<UIRegistry>().AddEventSystem(*this); }

void EventSystem::OnDisable() {
    if (auto* reg = entity().world().FindService<UIRegistry>()) reg->RemoveEventSystem(*this);
    // The records go without any up, exit or end-drag event being sent; the selection is kept.
    pointers_.clear();
}

void EventSystem::Start() {
    if (Entity* first = firstSelectedGameObject.get()) SetSelectedGameObject(first);
}

// Deselect is sent while selected_ still names the old entity, and select once it names the new
// one. A null selection just deselects, because Execute ignores a null target. Asking for the
// entity already selected sends nothing.
void EventSystem::SetSelectedGameObject(Entity* selected, BaseEventData* eventData) {
    // A select or deselect handler that asks for another selection is refused, since it would nest
    // inside this change and leave the two events out of step.
    if (selecting_) {
        Debug::LogError("EventSystem: a selection was asked for while one is being made");
        return;
    }
    if (selected == selected_.get()) return;
    selecting_ = true;
    BaseEventData own(this);
    // A caller's event is passed on, so a press hands its pointer data to the selection handlers;
    // otherwise a plain one serves.
    BaseEventData& data = eventData ? *eventData : own;
    ExecuteEvents::Execute<IDeselectHandler>(selected_.get(), data);
    selected_ = selected;
    ExecuteEvents::Execute<ISelectHandler>(selected, data);
    selecting_ = false;
}

namespace {
// Topmost first. An insertion sort: few hits, and no allocation.
bool OnTop(const RaycastResult& a, const RaycastResult& b) {
    const BaseRaycaster* ma = a.module.get();
    const BaseRaycaster* mb = b.module.get();
    // Hits of different raycasters are ranked by their raycasters first: overlay before the rest,
    // then the higher camera depth, then the sort and render priorities. When all of these tie,
    // the comparison goes on with the fields of the hits.
    if (ma != mb && ma && mb) {
        if (ma->isOverlay() != mb->isOverlay()) return ma->isOverlay();
        const Camera* ca = ma->eventCamera();
        const Camera* cb = mb->eventCamera();
        if (ca && cb && ca != cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        if (ma->sortOrderPriority() != mb->sortOrderPriority())
            return ma->sortOrderPriority() > mb->sortOrderPriority();
        if (ma->renderOrderPriority() != mb->renderOrderPriority())
            return ma->renderOrderPriority() > mb->renderOrderPriority();
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depth counts only within one raycaster, as the numbers of two raycasters have no common
    // scale.
    if (ma == mb && a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    // The last tie-break. Hits equal here too are not swapped by the sort, so they keep the order
    // in which they were reported.
    return a.index < b.index;
}
}  // namespace

// Overwrites results, so a caller can reuse one vector. Without a registry it comes back empty.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    const UIRegistry* reg = entity().world().FindService<UIRegistry>();
    if (!reg) return;
    for (const auto& h : reg->raycasters())
        if (BaseRaycaster* r = h.get(); r && r->isActiveAndEnabled()) r->Raycast(eventData, results);
    for (size_t i = 1; i < results.size(); ++i)
        for (size_t j = i; j > 0 && OnTop(results[j], results[j - 1]); --j) std::swap(results[j], results[j - 1]);
}

Entity* EventSystem::TopmostHit(Vector2 screenPosition) {
    PointerEventData data(this);
    data.position = screenPosition;
    // Shares hits_ with Hit, so a call from a handler overwrites the list of the frame's last hit
    // test.
    RaycastAll(data, hits_);
    return hits_.empty() ? nullptr : hits_.front().entity();
}

// Answers from the hover stored when the pointer was last processed, without a new hit test. An
// unknown id, such as that of a finger already lifted, gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& p : pointers_)
        if (p->pointerId == pointerId) return static_cast<bool>(p->pointerEnter);
    return false;
}

// Finds the record of a pointer or makes one. The records are held by unique_ptr, so the reference
// stays valid when the vector grows.
PointerEventData& EventSystem::Pointer(int id, bool& created) {
    for (auto& p : pointers_)
        if (p->pointerId == id) {
            created = false;
            return *p;
        }
    created = true;
    pointers_.push_back(std::make_unique<PointerEventData>(this));
    pointers_.back()->pointerId = id;
    return *pointers_.back();
}

void EventSystem::ReleasePointer(int id) {
    std::erase_if(pointers_, [id](const std::unique_ptr<PointerEventData>& p) { return p->pointerId == id; });
}

void EventSystem::Hit(PointerEventData& data) {
    RaycastAll(data, hits_);
    if (hits_.empty()) {
        data.pointerCurrentRaycast.Clear();
    } else {
        // Copied out of hits_, because a handler that calls TopmostHit would replace the list
        // while this pointer is still being processed.
        data.pointerCurrentRaycast = hits_.front();
    }
}

// Moves the hover from the old entity to newEnter, ancestors included. With A and B both children
// of a panel, going from A to B exits A and enters B, while the panel and its ancestors get no
// event. Going from A to the panel only exits A.
void EventSystem::EnterAndExit(PointerEventData& data, Entity* newEnter) {
    // With no new target, or no old one that still exists, there is no shared ancestor to find, so
    // everything still hovered is exited.
    if (!newEnter || !data.pointerEnter) {
        for (auto it = data.hovered.rbegin(); it != data.hovered.rend(); ++it)
            ExecuteEvents::Execute<IPointerExitHandler>(it->get(), data);
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) return;
    // the deepest ancestor both share keeps its hover
    Entity* common = nullptr;
    if (Entity* old = data.pointerEnter.get()) {
        // Climbs from the old entity; the first of its ancestors that also lies above newEnter, or
        // is it, is the deepest shared one.
        for (Entity* a = old; a && !common; a = a->parent())
            for (Entity* b = newEnter; b; b = b->parent())
                if (a == b) {
                    common = a;
                    break;
                }
        for (Entity* t = old; t && t != common; t = t->parent()) {
            ExecuteEvents::Execute<IPointerExitHandler>(t, data);
            std::erase_if(data.hovered, [t](const Handle<Entity>& h) { return !h || h.get() == t; });
        }
    }
    data.pointerEnter = newEnter;
    for (Entity* t = newEnter; t && t != common; t = t->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t, data);
        data.hovered.emplace_back(t);
    }
}

// Both blocks run when press and release fall in the same frame, so a quick tap still clicks. A
// release sends up, then click or drop, then end-drag, and clears the press fields only afterwards
// because handlers may read them.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool exitOnRelease) {
    Entity* current = data.pointerCurrentRaycast.entity();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2();
        data.dragging = false;
        // Restored for each press before the potential-drag event below, so a drag handler can
        // turn the threshold off for this press alone.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        // pressing elsewhere than the selection drops it
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != selected_.get())
            SetSelectedGameObject(nullptr, &data);
        // Fingers get their enter events before pointer-down; for the mouse the hover is updated
        // after this method.
        if (exitOnRelease) EnterAndExit(data, current);
        Entity* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, data);
        // An entity that only handles clicks still has to be remembered as pressed, or the release
        // could not match it.
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        const float now = static_cast<float>(entity().world().time().unscaledTime);
        // Mouse presses on one entity at 1.0 s, 1.2 s and 1.6 s give click counts 1, 2 and 1,
        // because the last gap of 0.4 s is over the limit. Unscaled time keeps this independent of
        // the game's time scale.
        if (press && press == data.lastPress.get() && now - data.clickTime < 0.3f) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = press;
        data.lastPress = press;
        data.rawPointerPress = current;
        // Looked up apart from the press target: pressing a button inside a draggable panel stores
        // the button as pointerPress and the panel as pointerDrag.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        if (Entity* drag = data.pointerDrag.get()) ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data);
    }
    if (released) {
        // Goes to the pressed entity wherever the pointer is now, so it can leave its pressed
        // state.
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data);
        Entity* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        // A click needs the release to resolve to the pressed entity and no drag to have withdrawn
        // eligibility. Only when it fails can a running drag become a drop.
        if (data.pointerPress && data.pointerPress.get() == upHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.get(), data);
        } else if (data.pointerDrag && data.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, data);
        }
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        if (data.pointerDrag && data.dragging) ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data);
        data.dragging = false;
        data.pointerDrag = nullptr;
        if (exitOnRelease) EnterAndExit(data, nullptr);
    }
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    Entity* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths avoid a root. With a threshold of 10, an offset of (6, 7) gives 85 < 100
        // and waits, while (6, 8) gives 100 and starts the drag.
        if (data.useDragThreshold && (data.position - data.pressPosition).sqrMagnitude() < threshold * threshold)
            return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data);
        data.dragging = true;
    }
    // A drag on another entity ends the press: the pressed one gets its up event now and no click
    // later. When the pressed entity is itself the drag target, the press is kept and a release
    // over it can still click.
    if (data.pointerPress && data.pointerPress.get() != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read from the handle again, since the handlers above may have removed the entity.
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data);
}

void EventSystem::ProcessTouches() {
    const std::vector<Touch>& touches = Input::Service().touches();
    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch t = touches[i];  // handlers may change the input
        bool created = false;
        PointerEventData& data = Pointer(t.fingerId, created);
        const bool pressed = t.phase == TouchPhase::Began;
        const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A new touch has no earlier position to measure from, so it starts with no movement.
        // Later, going from (100, 50) to (103, 54) gives (3, 4).
        data.delta = (created || pressed) ? Vector2() : t.position - data.position;
        data.position = t.position;
        data.button = PointerEventData::InputButton::Left;
        data.Reset();
        // A resting finger keeps its previous hit, which saves a raycast.
        if (created || pressed || data.IsPointerMoving()) Hit(data);
        ProcessPress(data, pressed, released, true);
        if (!isActiveAndEnabled()) return;  // a handler switched the event system off
        // The release already sent the exits, so the record is dropped and a later touch with this
        // id starts afresh.
        if (released) {
            ReleasePointer(t.fingerId);
            continue;
        }
        EnterAndExit(data, data.pointerCurrentRaycast.entity());
        ProcessDrag(data);
    }
}

void EventSystem::ProcessMouse() {
    InputService& input = Input::Service();
    const Vector3 m = input.mousePosition();
    const Vector2 pos(m.x, m.y);
    const bool down = input.GetMouseButtonDown(0);
    const bool up = input.GetMouseButtonUp(0);
    const Vector2 scroll = input.mouseScrollDelta();
    // The first position seen becomes the reference, so it does not count as movement.
    if (!mouseSeen_) {
        mouseSeen_ = true;
        lastMouse_ = pos;
    }
    const bool moved = pos != lastMouse_;
    if (!moved && !down && !up && scroll.sqrMagnitude() == 0.0f) return;
    bool created = false;
    PointerEventData& data = Pointer(-1, created);
    data.delta = created ? Vector2() : pos - lastMouse_;
    data.position = pos;
    data.button = PointerEventData::InputButton::Left;
    data.scrollDelta = scroll;
    data.Reset();
    lastMouse_ = pos;
    Hit(data);
    ProcessPress(data, down, up, false);
    // OnDisable destroys the record that data refers to, so nothing below may use it after a
    // handler has disabled this system.
    if (!isActiveAndEnabled()) return;
    EnterAndExit(data, data.pointerCurrentRaycast.entity());
    ProcessDrag(data);
    if (scroll.sqrMagnitude() > 0.0f)
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.entity(), data);
}

void EventSystem::ProcessSelected() {
    // Each dispatch below reads selected_ again, so when submit moves the selection, a cancel or
    // move in the same frame goes to the new entity.
    Entity* sel = selected_.get();
    if (!sel) return;
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, data);
    if (!sendNavigationEvents || data.used()) return;
    InputService& input = Input::Service();
    if (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter)) {
        BaseEventData submit(this);
        ExecuteEvents::Execute<ISubmitHandler>(selected_.get(), submit);
    }
    if (input.GetKeyDown(KeyCode::Escape)) {
        BaseEventData cancel(this);
        ExecuteEvents::Execute<ICancelHandler>(selected_.get(), cancel);
    }
    struct Arrow {
        KeyCode key;
        MoveDirection dir;
        Vector2 v;
    };
    static constexpr Arrow kArrows[] = {{KeyCode::LeftArrow, MoveDirection::Left, {-1, 0}},
                                        {KeyCode::RightArrow, MoveDirection::Right, {1, 0}},
                                        {KeyCode::UpArrow, MoveDirection::Up, {0, 1}},
                                        {KeyCode::DownArrow, MoveDirection::Down, {0, -1}}};
    // Arrow keys pressed in the same frame each send their own move event.
    for (const Arrow& a : kArrows) {
        if (!input.GetKeyDown(a.key)) continue;
        AxisEventData move(this);
        move.moveDir = a.dir;
        move.moveVector = a.v;
        ExecuteEvents::Execute<IMoveHandler>(selected_.get(), move);
    }
}

void EventSystem::Update() {
    if (current() != this) return;  // one event system drives the pointers
    InputService& input = Input::Service();
    if (input.touchCount() > 0) {
        ProcessTouches();
        const Vector3 m = input.mousePosition();
        lastMouse_ = Vector2(m.x, m.y);  // the mouse that mirrors a finger is not a pointer of its own
        mouseSeen_ = true;
    } else {
        ProcessMouse();
    }
    ProcessSelected();
}

void EventSystem::RegisterType() {
    ComponentRegistry::Register<EventSystem>("EventSystem")
        .Field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
}

}  // namespace engine
