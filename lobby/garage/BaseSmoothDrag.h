#pragma once
// A row of 3D items that the player drags sideways with one finger and that
// springs to the nearest item when the finger lifts: the garage's tank row
// and shell rows. The component's node is the row's root; its child nodes
// are the items, spaced `distance` apart along the root's local x, and a
// drag moves the root itself, so item i stands in front of the viewer when
// the root's local x is -distance * i. A touch that starts on the interface
// is left to the interface: it neither drags nor springs the row.
//
// Subclasses say how many items count and hear which item came to the front.
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TCurve.h"

namespace engine {
class Camera;
}
namespace touch {
struct Gesture;
}

namespace game {

class BaseSmoothDrag : public TEngineBehaviour {
public:
    // The fields a template sets, for the registration of a concrete row:
    // Fields(ComponentRegistry::Register<ShowTanksController>("ShowTanksController")).
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return b.Field("ani", &BaseSmoothDrag::ani)
            .Field("distance", &BaseSmoothDrag::distance)
            .Field("activateForwardFocus", &BaseSmoothDrag::activateForwardFocus)
            .Field("arcMode", &BaseSmoothDrag::arcMode)
            .Field("ardRadius", &BaseSmoothDrag::ardRadius)
            .Field("limitX", &BaseSmoothDrag::limitX)
            .Field("d", &BaseSmoothDrag::d)
            .Field("totalTime", &BaseSmoothDrag::totalTime);
    }

    // layout
    TCurve ani;
    float distance = 5;  // spacing between neighbouring items along local x
    bool activateForwardFocus = true;
    bool arcMode = false;  // wins over the forward focus
    float ardRadius = 8;
    float limitX = 4;  // range of the forward focus from the centre, local units
    float d = -1;      // local z of an item exactly at the centre

    // spring
    bool isSpring = false;
    engine::Vector3 startAniPos;
    engine::Vector3 endAniPos;
    float percent = 0;
    float springTime = 0;
    float totalTime = 0.5f;  // seconds

    // drag
    float moveMultiplyValue = 0;  // local units per pixel, taken at touch start
    float minChirldPos = 0;       // -distance * ChildrenCount, at every held event
    bool ifHitUI = false;
    engine::Vector2 dir;  // the row's axis on the screen, unit length
    bool activateDragState = false;

    virtual void OnSetCurrentLocateIndex(int i) = 0;
    virtual int ChildrenCount() const = 0;
    // Subscribes (true) or unsubscribes the touch handlers; nothing when the
    // state is already the asked one.
    virtual void ActivateDrag(bool activate);

    void ShowAllAndActivateDrag(bool yes);
    // Springs to item i without telling the subclass.
    void GoToIndex(int i);
    // Jumps to item i and tells the subclass.
    void GoToIndexImmediately(int i);
    // The release rule: the row's position pushed by the finger's last
    // movement v (pixels), bounded to 0.4 spacing, picks the item.
    void CheckSpring(float v);
    // Local units of the row per pixel of finger movement for that camera:
    // a drag across the whole screen moves the row by the visible width at
    // the distance of the row's parent.
    float GetRealMoveMultiply(const engine::Camera& camera) const;

    void Touch_On_TouchStart(const touch::Gesture& gesture);
    void Touch_On_TouchDown(const touch::Gesture& gesture);
    void Touch_On_TouchUp(const touch::Gesture& gesture);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

protected:
    // A release of the player's finger chose item k (after the spring to it
    // started and the subclass heard of it).
    virtual void OnRelease(int /*k*/) {}

private:
    void Layout();
    int lastReleaseIndex_ = 0;

    engine::Subscription start_, held_, up_;
};

}  // namespace game
