/*
 * Lays out a small set of cells for a long list and reuses them as it scrolls. InitItemsCount
 * measures the first cell and the viewport, sizes the content and places the cells;
 * OnScrollValueChanged then gives cells outside the view a new index and y. Item i stands at y =
 * -i * cellAddSpaceHeight, and recycling moves a cell by whole multiples of the list's size.
 */
#include "framework/ui/TCircularScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/tools/CoreKitTTool.h"

namespace game {
void TCircularScroll::Start() { Lookup(); }

void TCircularScroll::Lookup() {
    // Both Start and InitItemsCount come here, so a list can be filled before Start; the guard
    // prevents a second subscription.
    if (scrollRect) return;
    scrollRect = GetComponent<engine::ScrollRect>();
    if (!scrollRect) return;
    viewPortRect = scrollRect->viewRect();
    contentRect = scrollRect->content();
    scrolled_ = scrollRect->onValueChanged.Subscribe([this](engine::Vector2 v) { OnScrollValueChanged(v); });
}

void TCircularScroll::InitItemsCount(int c) {
    Lookup();
    const engine::RectTransform* first =
        list.empty() || !list.front() ? nullptr : list.front()->GetComponent<engine::RectTransform>();
    if (!first || !viewPortRect || !contentRect) {
        DLoger::LError("循环列表缺少单元格或滚动视图：" + entity().name());
        return;
    }
    totalCellCount = std::max(c, 0);
    viewportHeight = viewPortRect->rect().height;
    cellHeight = first->rect().height;
    cellAddSpaceHeight = cellHeight + static_cast<float>(space);
    if (cellAddSpaceHeight <= 0.0f) {
        DLoger::LError("循环列表的单元格高度为0：" + entity().name());
        return;
    }
    // No gap follows the last cell: 10 items of height 50 with space 10 give 60 * 10 - 10 = 590.
    // No items give -10, which the next line raises to 0.
    cellAllHeight = cellAddSpaceHeight * static_cast<float>(totalCellCount) - static_cast<float>(space);
    contentRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, std::max(cellAllHeight, 0.0f));
    const float rows = viewportHeight / cellAddSpaceHeight;
    const int whole = static_cast<int>(std::floor(rows));
    // A partly visible row counts as a full one, and one spare is added. A viewport of 250 with 60
    // per row gives 4.17 rows, so 4 + 1 + 1 = 6 cells.
    const int needed = whole + (rows > static_cast<float>(whole) ? 1 : 0) + 1;
    const int cells = std::min(needed, totalCellCount);
    CoreKit::TTool::RegularList(list, cells);
    // When each item has its own cell there is nothing to recycle, and scrolling is ignored.
    shouldUpdate = needed < totalCellCount;
    for (int i = 0; i < cells && i < static_cast<int>(list.size()); ++i) {
        TCircularCell* cell = list[static_cast<size_t>(i)].get();
        if (!cell) continue;
        cell->SetIndex(i);
        cell->SetListIndex(i);
        cell->SetY(-cellAddSpaceHeight * static_cast<float>(i));
    }
    // The value passed is unused: the handler reads the content's own offset.
    OnScrollValueChanged(engine::Vector2(0.0f, 0.0f));
}

void TCircularScroll::OnScrollValueChanged(engine::Vector2) {
    if (!shouldUpdate || !contentRect || list.empty()) return;
    const float a = contentRect->anchoredPosition().y;  // how far the content is scrolled up
    const float m = static_cast<float>(list.size());
    const float band = cellAddSpaceHeight * m;
    const int cells = static_cast<int>(list.size());
    for (const auto& h : list) {
        TCircularCell* cell = h.get();
        if (!cell) continue;
        const float y = cell->Y();
        int b = 0;
        // y is zero or negative, so this is true once the cell's lower edge is above the view.
        // With 6 cells of 60 and a viewport of 250, cell 0 keeps item 0 at a scroll of 60, as 310
        // / 360 truncates to 0. At 110, 360 / 360 gives 1 and it takes item 6, just as that row
        // reaches the view's bottom.
        if (a > cellHeight - y) {
            // left the top: comes back further down
            b = cell->ListIndex() + static_cast<int>(m * std::trunc((a + viewportHeight) / band));
            // A jump of more than a screen overshoots the end: take the last
            // item of this cell's turn instead of keeping a stale one.
            if (b >= totalCellCount) b -= cells * ((b - totalCellCount) / cells + 1);
            if (b < 0) continue;
        } else if (a + viewportHeight < -y) {
            // left the bottom: comes back further up
            b = cell->index - static_cast<int>(m * std::trunc((cellAddSpaceHeight - y - a) / band));
            // Adds whole turns until the index is valid for this cell: with 6 cells, -2 becomes 4
            // and -6 becomes 0.
            if (b < 0) b += cells * ((-b - 1) / cells + 1);
            if (b >= totalCellCount) continue;
        } else {
            continue;
        }
        // A cell outside the view often keeps its item until its next place is reached; skipping
        // it avoids refilling it on each scroll event.
        if (b == cell->index) continue;
        cell->SetIndex(b);
        cell->SetY(-cellAddSpaceHeight * static_cast<float>(b));
    }
}

void RegisterTCircularScrollTypes() {
    engine::ComponentRegistry::Register<TCircularScroll>("TCircularScroll")
        .Field("list", &TCircularScroll::list)
        .Field("space", &TCircularScroll::space);
}

}  // namespace game
