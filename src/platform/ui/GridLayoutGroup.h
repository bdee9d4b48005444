#pragma once
// GridLayoutGroup: lays out the children of its object in a grid of equal
// cells, in child order, row by row from the upper-left corner. Children
// added at run time (gallery entries) take their place in the next layout
// pass; inactive children and children without a RectTransform are left out.
#include <utility>

#include "platform/core/Math.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/RectTransform.h"

namespace tb {

// How many columns the grid has: as many as fit the width, a fixed number of
// columns, or as many as a fixed number of rows needs.
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct UiPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public Component, public UiLayoutDriver {
public:
    Vec2 cellSize{100.f, 100.f};
    Vec2 spacing{0.f, 0.f};
    UiPadding padding;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;  // columns or rows, at least 1
    // Where the block of cells sits when it is smaller than the rectangle.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Columns and rows for the children laid out now.
    std::pair<int, int> GridSize() const;
    // The size the cells need, padding included (for a container that
    // should grow with its entries).
    Vec2 PreferredSize() const;
    // Places the children in `ownRect`; the layout pass runs it every frame.
    void DriveLayout(const Rect& ownRect) override;

private:
    int LaidOutCount() const;
    std::pair<int, int> GridSizeFor(float width) const;
    Vec2 PreferredSizeFor(float width) const;
};

}  // namespace tb
