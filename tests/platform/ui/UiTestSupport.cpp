/*
 * Checks a point against an overlay's queued vertices, three to a triangle, so a test can ask
 * whether anything is drawn there.
 */
#include "UiTestSupport.h"

#include "platform/render/Overlay2D.h"

namespace tb::test {

bool Covered(const Overlay2D& overlay, Vec2 p) {
    auto v = overlay.vertices();
    auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const float d1 = side(v[i].position, v[i + 1].position, p);
        const float d2 = side(v[i + 1].position, v[i + 2].position, p);
        const float d3 = side(v[i + 2].position, v[i].position, p);
        // Outside shows as mixed signs; zero is neither, so edges count as covered.
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

}  // namespace tb::test
