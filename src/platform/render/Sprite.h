#pragma once
// Sprite: a rectangle of a texture shown by the interface, with its pivot and
// how many texture pixels make one world unit.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/Geometry.h"

namespace tb {

class Texture;

class Sprite {
public:
    // rect: in texture pixels (lower-left origin), limited to the texture
    // (with a warning); pivot: 0..1 of the rect. Null texture: null sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Rect& rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    std::string name;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    // The pivot in pixels from the rect's lower-left corner.
    glm::vec2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    glm::vec2 normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The rect in 0..1 texture units.
    Rect uvRect() const;
    // Size in world units (rect / pixels per unit).
    glm::vec2 worldSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    glm::vec2 pivot_{0.5f};
    float pixelsPerUnit_ = 100.0f;
};

}  // namespace tb
