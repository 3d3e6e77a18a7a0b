#pragma once
// A vertical list that shows many items with a few cells: only as many cells
// as fill the viewport plus one exist, and a cell that scrolls out at one end
// comes back at the other with the item that belongs there.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/ui/TCircularCell.h"

namespace game {

class TCircularScroll : public engine::Behaviour {
public:
    std::vector<engine::Handle<TCircularCell>> list;  // the cells; the template gives the first
    int space = 0;                                    // pixels between cells
    int totalCellCount = 0;
    float cellHeight = 0.0f;
    float cellAddSpaceHeight = 0.0f;
    float cellAllHeight = 0.0f;
    float viewportHeight = 0.0f;
    bool shouldUpdate = false;
    engine::Handle<engine::ScrollRect> scrollRect;
    engine::Handle<engine::RectTransform> viewPortRect;
    engine::Handle<engine::RectTransform> contentRect;

    // Sets up the list for c items, scrolled to the top.
    void InitItemsCount(int c);
    void OnScrollValueChanged(engine::Vector2 value);

    void Start() override;

private:
    void Lookup();

    engine::Subscription scrolled_;
};

}  // namespace game
