#pragma once
// Rectangles on the screen as layout tests compare them: one inside another
// (half a pixel of rounding allowed) and two that overlap.
#include "platform/core/Geometry.h"

namespace tb::testing {

inline bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.xMax() <= outer.xMax() + e &&
           inner.yMax() <= outer.yMax() + e;
}

inline bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

}  // namespace tb::testing
