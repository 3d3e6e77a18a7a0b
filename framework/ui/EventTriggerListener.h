/*
 * Other code subscribes to the public event members; when the engine calls one of the overridden
 * hooks, the member of the same name is invoked with the entity that carries this component. The
 * event data is not passed on, so a subscriber learns which entity was concerned but not the
 * pointer position, scroll amount or move direction.
 */
#pragma once
// Relays each of the seventeen interface events on its entity to a callback
// taking the entity; the trigger's own configured entries are not run.
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/ui/EventTrigger.h"

namespace game {

class EventTriggerListener : public engine::EventTrigger {
public:
    using UIDelegate = engine::Event<engine::Entity&>;

    // The listener on go, added when go has none.
    static EventTriggerListener* GetListener(engine::Entity& go);

    // Subscribers get a reference to the entity; one that keeps it beyond the call must make sure
    // the entity still exists.
    UIDelegate onPointerEnter, onPointerExit, onPointerDown, onPointerUp, onPointerClick;
    UIDelegate onInitializePotentialDrag, onBeginDrag, onDrag, onEndDrag, onDrop, onScroll;
    UIDelegate onUpdateSelected, onSelect, onDeselect, onMove, onSubmit, onCancel;

    // None of these overrides calls its base version, which is what keeps the configured entries
    // from running.
    void OnPointerEnter(engine::PointerEventData&) override { onPointerEnter.Invoke(entity()); }
    void OnPointerExit(engine::PointerEventData&) override { onPointerExit.Invoke(entity()); }
    void OnPointerDown(engine::PointerEventData&) override { onPointerDown.Invoke(entity()); }
    void OnPointerUp(engine::PointerEventData&) override { onPointerUp.Invoke(entity()); }
    void OnPointerClick(engine::PointerEventData&) override { onPointerClick.Invoke(entity()); }
    void OnInitializePotentialDrag(engine::PointerEventData&) override { onInitializePotentialDrag.Invoke(entity()); }
    void OnBeginDrag(engine::PointerEventData&) override { onBeginDrag.Invoke(entity()); }
    void OnDrag(engine::PointerEventData&) override { onDrag.Invoke(entity()); }
    void OnEndDrag(engine::PointerEventData&) override { onEndDrag.Invoke(entity()); }
    void OnDrop(engine::PointerEventData&) override { onDrop.Invoke(entity()); }
    void OnScroll(engine::PointerEventData&) override { onScroll.Invoke(entity()); }
    // The parameter types differ because an override must match the base signature; the relay is
    // the same for pointer, axis and plain events.
    void OnUpdateSelected(engine::BaseEventData&) override { onUpdateSelected.Invoke(entity()); }
    void OnSelect(engine::BaseEventData&) override { onSelect.Invoke(entity()); }
    void OnDeselect(engine::BaseEventData&) override { onDeselect.Invoke(entity()); }
    void OnMove(engine::AxisEventData&) override { onMove.Invoke(entity()); }
    void OnSubmit(engine::BaseEventData&) override { onSubmit.Invoke(entity()); }
    void OnCancel(engine::BaseEventData&) override { onCancel.Invoke(entity()); }
};

}  // namespace game
