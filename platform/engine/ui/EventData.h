#pragma once
// What interface events carry, the handler interfaces a component implements
// to receive them, and ExecuteEvents, which delivers an event to the handlers
// on an entity (or on the nearest ancestor that has one).
//
// The pointer events: enter, exit, down, up, click, initialise-potential-drag,
// begin-drag, drag, end-drag, drop, scroll; and the selection events: select,
// deselect, update-selected, move, submit, cancel.
#include <vector>

#include "engine/core/Entity.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class EventSystem;
class PointerEventData;
struct RaycastResult;

// Something the event system hit-tests pointers against.
class BaseRaycaster : public Behaviour {
public:
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const = 0;
    // results of higher priority come first: overlay canvases, then by sorting order
    virtual int sortOrderPriority() const { return 0; }
    virtual int renderOrderPriority() const { return 0; }
    virtual bool isOverlay() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
};

struct RaycastResult {
    Handle<Entity> gameObject;
    Handle<BaseRaycaster> module;
    float distance = 0.0f;
    float index = 0.0f;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;

    bool isValid() const { return static_cast<bool>(module) && static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult{}; }
    Entity* entity() const { return gameObject.get(); }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* es = nullptr) : eventSystem_(es) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem() const { return eventSystem_; }
    Entity* selectedObject() const;
    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    using BaseEventData::BaseEventData;

    int pointerId = -1;  // the finger id, or -1 for the left mouse button
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;

    Handle<Entity> pointerEnter;
    Handle<Entity> pointerPress;
    Handle<Entity> lastPress;
    Handle<Entity> rawPointerPress;
    Handle<Entity> pointerDrag;
    std::vector<Handle<Entity>> hovered;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
};

// handler interfaces
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

#define ENGINE_UI_HANDLER(Name, Method, Data) \
    class Name : public virtual IEventSystemHandler { \
    public: \
        virtual void Method(Data& eventData) = 0; \
        static void Dispatch(Name& h, Data& eventData) { h.Method(eventData); } \
    };

ENGINE_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENGINE_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ENGINE_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ENGINE_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ENGINE_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ENGINE_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ENGINE_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ENGINE_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
ENGINE_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ENGINE_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
ENGINE_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ENGINE_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ENGINE_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ENGINE_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ENGINE_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
ENGINE_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ENGINE_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef ENGINE_UI_HANDLER

namespace ExecuteEvents {

// A component on e that takes H and may run (enabled, when a behaviour).
template <typename H>
bool CanHandle(const Entity& e) {
    if (!e.activeInHierarchy()) return false;
    for (const auto& c : e.components()) {
        if (!ComponentCast<H>(c.get())) continue;
        const auto* b = ComponentCast<const Behaviour>(c.get());
        if (!b || b->isActiveAndEnabled()) return true;
    }
    return false;
}

// Delivers to every handler of H on target; true when there was one.
template <typename H, typename D>
bool Execute(Entity* target, D& data) {
    if (!target || !CanHandle<H>(*target)) return false;
    // Handlers are taken first, as one may add or remove components; a few
    // fit on the stack, so a routine event allocates nothing.
    constexpr size_t kInline = 8;
    Handle<Component> inlineHandlers[kInline];
    std::vector<Handle<Component>> more;
    size_t count = 0;
    for (const auto& c : target->components()) {
        if (!ComponentCast<H>(c.get())) continue;
        if (count < kInline) {
            inlineHandlers[count] = c.get();
        } else {
            more.emplace_back(c.get());
        }
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = (i < kInline ? inlineHandlers[i] : more[i - kInline]).get();
        if (!c) continue;
        const auto* b = ComponentCast<const Behaviour>(c);
        if (b && !b->isActiveAndEnabled()) continue;
        H::Dispatch(*ComponentCast<H>(c), data);
    }
    return true;
}

// The entity itself or the nearest ancestor that takes H.
template <typename H>
Entity* GetEventHandler(Entity* root) {
    for (Entity* e = root; e; e = e->parent())
        if (CanHandle<H>(*e)) return e;
    return nullptr;
}

// Delivers to the nearest handler from root upwards; returns the entity that took it.
template <typename H, typename D>
Entity* ExecuteHierarchy(Entity* root, D& data) {
    Entity* e = GetEventHandler<H>(root);
    if (e) Execute<H>(e, data);
    return e;
}

}  // namespace ExecuteEvents

}  // namespace engine
