#pragma once
// Routes the player's pointers to the interface. Every frame the event
// system reads Input: the touches when there are any, else the mouse (only
// when it moved or a button changed), hit-tests them through every enabled
// raycaster and sends the pointer events to what they hit; then it sends
// update-selected to the selected element and, unless that used the event,
// submit (Return), cancel (Escape) and move (arrow keys).
//
// A press goes to the nearest pointer-down handler (else click handler) up
// from the topmost hit; a release over the same handler clicks it. A finger
// that travels pixelDragThreshold pixels from its press starts a drag on the
// nearest drag handler, and a drag cancels the click. Fingers send enter on
// press and exit on release; the mouse sends them as it moves.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventData.h"

namespace engine {

class Canvas;

class EventSystem : public Behaviour {
public:
    // The first enabled event system of the current world; null when none.
    static EventSystem* current();

    // selection
    Entity* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(Entity* selected, BaseEventData* eventData = nullptr);
    Handle<Entity> firstSelectedGameObject;
    bool alreadySelecting() const { return selecting_; }

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    // Every hit under the pointer, topmost first, through all raycasters.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    // The topmost hit at a screen point; null when nothing is there.
    Entity* TopmostHit(Vector2 screenPosition);
    // Whether that pointer (a finger id, or -1 for the mouse) is over an interface element.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    static void RegisterType();

private:
    PointerEventData& Pointer(int id, bool& created);
    void ReleasePointer(int id);
    void Hit(PointerEventData& data);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool exitOnRelease);
    void ProcessDrag(PointerEventData& data);
    void EnterAndExit(PointerEventData& data, Entity* newEnter);
    void ProcessTouches();
    void ProcessMouse();
    void ProcessSelected();

    Handle<Entity> selected_;
    bool selecting_ = false;
    std::vector<std::unique_ptr<PointerEventData>> pointers_;
    std::vector<RaycastResult> hits_;
    Vector2 lastMouse_;
    bool mouseSeen_ = false;
};

}  // namespace engine
