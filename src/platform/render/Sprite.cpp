/*
 * Cuts a rectangle out of a texture and converts it from pixels to texture coordinates. Create
 * limits the rectangle and scale once, and the accessors then rely on those stored values.
 */
#include "platform/render/Sprite.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace tb {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Rect& rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::Warning("Sprite: no texture");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    const float w = float(texture->width()), h = float(texture->height());
    Rect r = rect;
    r.x = std::clamp(r.x, 0.0f, w);
    r.y = std::clamp(r.y, 0.0f, h);
    // Uses the x already limited above: in a 64 pixel wide texture, x 50 and width 20 leave a
    // width of 14.
    r.width = std::clamp(r.width, 0.0f, w - r.x);
    r.height = std::clamp(r.height, 0.0f, h - r.y);
    if (!(r == rect)) Log::Warning("Sprite: rectangle reaches outside its texture; limited to it");
    s->texture_ = std::move(texture);
    s->rect_ = r;
    s->pivot_ = pivot;
    // Keeps the divisor in worldSize above zero.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

Rect Sprite::uvRect() const {
    const float w = float(texture_->width()), h = float(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace tb
