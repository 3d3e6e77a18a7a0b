#pragma once
// A cell of a recycled vertical list: it shows the item `index` and moves to
// that item's place as the list scrolls.
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace game {

class TCircularCell : public engine::Behaviour {
public:
    engine::Handle<engine::RectTransform> r;  // found on first use
    int index = 0;                            // the item shown

    int ListIndex() const { return listIndex; }
    void SetListIndex(int i) { listIndex = i; }
    int Index() const { return index; }
    void SetIndex(int i) {
        index = i;
        OnChangeIndex(i);
    }
    // anchored y
    float Y();
    void SetY(float y);

    // Fills the cell for item `index`.
    virtual void OnChangeIndex(int index) = 0;

private:
    engine::RectTransform* Rect();

    int listIndex = 0;  // place in the scroll's list of cells
};

}  // namespace game
