/*
 * Forwards handler calls to subscribers. ExecuteEvents calls the handler method for an event, that
 * method passes the data with its own EventTriggerType to Raise, and Raise invokes the matching
 * entry of events_. Subscribers reach the same entry through On, so the enum value is the only
 * link between the two sides.
 */
#pragma once
// Takes every interface event on its entity and raises the event of that
// kind, so code can listen to a pointer click or drag on any element:
//   subs.push_back(trigger->On(EventTriggerType::PointerClick).Subscribe(...));
#include <array>

#include "engine/core/Event.h"
#include "engine/ui/EventData.h"

namespace engine {

// The values index events_, so they have to stay consecutive from zero.
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit,
    Cancel,
};
// Has to equal the number of enumerators: Cancel is 16, so 17 entries are needed. A kind added
// without raising this would index past the array.
inline constexpr int kEventTriggerTypeCount = 17;

// Implementing every handler makes this entity the nearest taker of every event, even of kinds
// without subscribers. A scroll over an element with an enabled trigger therefore stops there and
// does not reach a scroll handler on an ancestor.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    // Subscribers receive the base type; for pointer kinds the object is a PointerEventData and
    // for Move an AxisEventData, so a cast gives the details.
    Event<BaseEventData&>& On(EventTriggerType type) { return events_[static_cast<size_t>(type)]; }

    void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Raise(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Raise(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Raise(EventTriggerType::Scroll, e); }
    void OnUpdateSelected(BaseEventData& e) override { Raise(EventTriggerType::UpdateSelected, e); }
    void OnSelect(BaseEventData& e) override { Raise(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Raise(EventTriggerType::Deselect, e); }
    void OnMove(AxisEventData& e) override { Raise(EventTriggerType::Move, e); }
    void OnSubmit(BaseEventData& e) override { Raise(EventTriggerType::Submit, e); }
    void OnCancel(BaseEventData& e) override { Raise(EventTriggerType::Cancel, e); }

    static void RegisterType();

private:
    // Passes the sender's own object by reference, so a subscriber's Use() is seen by the event
    // system.
    void Raise(EventTriggerType type, BaseEventData& e) { events_[static_cast<size_t>(type)].Invoke(e); }
    std::array<Event<BaseEventData&>, kEventTriggerTypeCount> events_;
};

}  // namespace engine
