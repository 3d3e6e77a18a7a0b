#pragma once
// One grid button of the editor: the player clicks it to build on its
// column (x, z) of the current level. Its label's colour and whether it
// reacts follow the selected type id, the tool mode and the bound: in delete
// mode every button is grey and inert; with the entrance selected only
// column 0 reacts, with the exit only the exit columns and rows. A press
// that moves more than swipeThreshold is a swipe (the camera pans), not a
// click.
#include "combat/construct/BaseConstructObject.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventData.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class ConstructRectButton : public BaseConstructObject,
                            public engine::IPointerDownHandler,
                            public engine::IDragHandler,
                            public engine::IPointerUpHandler,
                            public engine::IPointerExitHandler {
public:
    engine::Handle<engine::Image> image;  // taken when it starts
    engine::Handle<engine::Text> text;    // the label, coloured by the rule
    bool interactable = true;             // a click builds
    float swipeThreshold = 30;            // screen units
    engine::Event<> onClick;              // run on every click
    bool isPressed = false;
    engine::Vector2 initialPosition;
    bool isSwipe = false;

    // Sets the cell (column x, level, row z) and the place on the canvas.
    void InitAButton(const XYZPos& p);
    // Moves the button to the level, keeping its column.
    void UpdateLevel(int level);
    // Works out the colour and the reaction again.
    void Refresh();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnButtonClick();

    void Start() override;
    void OnDestroy() override;

private:
    void PlaceOnCanvas();
    void SetLabelColour(const engine::Color& colour);
    engine::Subscription typeSub_, modeSub_, boundSub_;
};

}  // namespace game
