/*
 * Turns the image's settings into one overlay quad per draw: the rectangle is first shrunk to the
 * sprite's proportions if asked, then sprite, fill and clip are added before the quad is queued.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace tb {

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

Rect Image::DrawnRect(const Rect& rect) const {
    if (!preserveAspect || !sprite || sprite->rect().width <= 0 || sprite->rect().height <= 0 || rect.width <= 0 ||
        rect.height <= 0)
        return rect;
    const float aspect = sprite->rect().width / sprite->rect().height;
    // The rectangle lies around the pivot, so it tells where the pivot is.
    const Vec2 pivot(-rect.x / rect.width, -rect.y / rect.height);
    Rect r = rect;
    // The pivot keeps its place while the longer side shrinks: a square sprite in a 200 by 100
    // rectangle with a centred pivot gets width 100, and x goes from -100 to -50.
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x += (rect.width - r.width) * pivot.x;
    } else {
        r.height = rect.width / aspect;
        r.y += (rect.height - r.height) * pivot.y;
    }
    return r;
}

void Image::Draw(const UiDrawContext& context, const Rect& rect) const {
    if (!context.overlay) return;
    OverlayQuad quad = OverlayQuad::FromTransform(context.localToScreen, DrawnRect(rect), color * context.tint);
    if (sprite) quad.SetSprite(*sprite);
    if (type == ImageType::Filled) quad.fill = OverlayFill{fillMethod, fillOrigin, fillAmount_, fillClockwise};
    quad.clip = context.clip;
    context.overlay->DrawQuad(quad);
}

}  // namespace tb
