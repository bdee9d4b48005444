/*
 * Counts the children that take part, works out columns and rows from the constraint, then gives
 * each child a cell. GridSizeFor alone decides the grid's shape; the size query and the placing
 * both go through it, so they agree for the same width. Placing sets the children's layout values,
 * which take effect when each child is next placed.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace tb {
namespace {

RectTransform* LaidOut(const Transform* child) {
    const GameObject& o = child->gameObject();
    return o.activeSelf() && !o.isDestroyed() ? RectTransform::Of(o) : nullptr;
}

}  // namespace

int GridLayoutGroup::LaidOutCount() const {
    int n = 0;
    for (const Transform* child : transform().children())
        if (LaidOut(child)) ++n;
    return n;
}

std::pair<int, int> GridLayoutGroup::GridSize() const {
    auto* rt = RectTransform::Of(gameObject());
    return GridSizeFor(rt ? rt->rect().width : 0.f);
}

std::pair<int, int> GridLayoutGroup::GridSizeFor(float width) const {
    const int n = LaidOutCount();
    if (n == 0) return {0, 0};
    const int count = std::max(1, constraintCount);
    int columns = 1;
    switch (constraint) {
        case GridConstraint::FixedColumnCount: columns = count; break;
        // Rounds up: 7 children in 3 rows need 3 columns. 4 children in 3 rows get 2 columns, and
        // so fill only 2 rows.
        case GridConstraint::FixedRowCount: columns = (n + count - 1) / count; break;
        case GridConstraint::Flexible: {
            const float inner = width - padding.left - padding.right;
            const float step = cellSize.x + spacing.x;
            // A row has one gap fewer than cells, so one gap is added before dividing: cells of
            // 100 with gaps of 10 in 320 give 330 / 110 = 3. The 0.001 keeps an exact fit from
            // rounding down.
            columns = step > 1e-6f ? int(std::floor((inner + spacing.x + 0.001f) / step)) : n;
            columns = std::max(1, columns);
            break;
        }
    }
    // Never more columns than children, so 3 children in a fixed 5 are aligned as a block of 3.
    columns = std::clamp(columns, 1, n);
    const int rows = (n + columns - 1) / columns;
    return {columns, rows};
}

Vec2 GridLayoutGroup::PreferredSize() const {
    auto* rt = RectTransform::Of(gameObject());
    return PreferredSizeFor(rt ? rt->rect().width : 0.f);
}

Vec2 GridLayoutGroup::PreferredSizeFor(float width) const {
    const auto [columns, rows] = GridSizeFor(width);
    auto span = [](int cells, float cell, float gap) { return cells > 0 ? cells * cell + (cells - 1) * gap : 0.f; };
    return Vec2(padding.left + padding.right + span(columns, cellSize.x, spacing.x),
                padding.top + padding.bottom + span(rows, cellSize.y, spacing.y));
}

void GridLayoutGroup::DriveLayout(const Rect& r) {
    const auto [columns, rows] = GridSizeFor(r.width);
    if (columns == 0) return;
    const Vec2 needed = PreferredSizeFor(r.width) - Vec2(padding.left + padding.right, padding.top + padding.bottom);
    const Vec2 room(r.width - padding.left - padding.right, r.height - padding.top - padding.bottom);
    // The anchor is read row by row from a 3 by 3 table: value 5 gives column 2, row 1, so all the
    // spare width and half the spare height go before the block.
    const int column = int(childAlignment) % 3, row = int(childAlignment) / 3;
    // Offsets of the block's upper-left corner from the rectangle's upper-left corner.
    const float startX = padding.left + (room.x - needed.x) * 0.5f * float(column);
    const float startY = padding.top + (room.y - needed.y) * 0.5f * float(row);
    int i = 0;
    for (const Transform* child : transform().children()) {
        RectTransform* c = LaidOut(child);
        if (!c) continue;
        const int cx = i % columns, cy = i / columns;
        ++i;
        const float left = startX + float(cx) * (cellSize.x + spacing.x);
        const float top = startY + float(cy) * (cellSize.y + spacing.y);
        // Both anchors are the upper-left corner and y runs up, hence the minus: the first
        // 100-unit cell with a centred pivot gets (50, -50).
        c->DriveLayout(Vec2(0.f, 1.f), Vec2(0.f, 1.f), cellSize,
                       Vec2(left + c->pivot.x * cellSize.x, -(top + (1.f - c->pivot.y) * cellSize.y)));
    }
}

}  // namespace tb
