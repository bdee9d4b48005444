/*
 * Scrolls by changing only the content's vertical anchored position. The running offset is kept
 * here and limited on each drag to the range maxScroll finds from the children.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace tb {

float ScrollRect::maxScroll() const {
    RectTransform* c = content.Get();
    RectTransform* viewport = RectTransform::Of(gameObject());
    if (!c || !viewport) return 0.f;
    // The children's lowest edge, in the content's own space (as last placed).
    const float top = c->rect().yMax();
    float lowest = top;
    Transform& t = c->transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        RectTransform* r = RectTransform::Of(child);
        if (!r || !child.activeSelf()) continue;
        // Local y plus the rectangle's lower edge is the child's bottom: -900 - 50 = -950. With
        // the top at 0 and a viewport of 600, the content can move 350.
        lowest = std::min(lowest, child.transform().localPosition().y + r->rect().y);
    }
    return std::max(0.f, (top - lowest) - viewport->rect().height);
}

void ScrollRect::ScrollBy(float screenDy) {
    RectTransform* c = content.Get();
    RectTransform* viewport = RectTransform::Of(gameObject());
    if (!c || !viewport) return;
    // Screen pixels to the viewport's units, whatever the canvas scale.
    const Vec2 origin = viewport->ScreenCenter();
    Vec2 a, b;
    // Subtracting two converted points leaves just the drag's length in viewport units.
    if (!viewport->ScreenToLocal(origin, &a) || !viewport->ScreenToLocal(origin + Vec2(0.f, screenDy), &b)) return;
    offset_ = std::clamp(offset_ + (b.y - a.y), 0.f, maxScroll());
    const Vec2 at = c->anchoredPosition();
    c->SetAnchoredPosition({at.x, offset_});
}

}  // namespace tb
