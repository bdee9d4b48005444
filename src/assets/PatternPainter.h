#pragma once
// Private to the assets: painting small procedural pictures pixel by pixel
// with anti-aliased shapes given by signed distances (negative inside).
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Texture2D.h"

namespace tb::detail {

// How much of a pixel a shape covers, from its signed distance in pixels.
inline float Cover(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

// Colour `over` laid on `under` with coverage `t`.
inline Color Over(const Color& under, const Color& over, float t) {
    t *= over.a;
    return {under.r + (over.r - under.r) * t, under.g + (over.g - under.g) * t, under.b + (over.b - under.b) * t,
            std::max(under.a, t)};
}

inline float CircleDistance(Vec2 p, Vec2 centre, float radius) { return glm::distance(p, centre) - radius; }

inline float BoxDistance(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - centre) - (half - Vec2(radius));
    return glm::length(glm::max(q, Vec2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// Whether `p` lies inside a five-pointed star of outer radius r, point up.
inline bool InStar(Vec2 p, Vec2 centre, float r) {
    constexpr float pi = 3.14159265f;
    Vec2 corners[10];
    for (int i = 0; i < 10; ++i) {
        const float a = float(i) * pi / 5.f;
        const float radius = i % 2 == 0 ? r : r * 0.45f;
        corners[i] = centre + radius * Vec2(std::sin(a), std::cos(a));
    }
    bool inside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
        const Vec2 a = corners[i], b = corners[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// How much of the pixel round `p` a star covers (4 x 4 samples).
inline float StarCover(Vec2 p, Vec2 centre, float r) {
    if (glm::distance(p, centre) > r + 1.f) return 0.f;
    int in = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) in += InStar(p + Vec2((i - 1.5f) * 0.25f, (j - 1.5f) * 0.25f), centre, r);
    return float(in) / 16.f;
}

// A width x height picture painted by `paint(x, y)` at each pixel's middle.
inline std::shared_ptr<Texture2D> Paint(int width, int height, const std::function<Color(Vec2)>& paint) {
    auto texture = std::make_shared<Texture2D>(width, height);
    auto pixels = texture->MutablePixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[size_t(y * width + x)] = paint({x + 0.5f, y + 0.5f}).ToColor32();
    texture->Apply();
    return texture;
}

}  // namespace tb::detail
