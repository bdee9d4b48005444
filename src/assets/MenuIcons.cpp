/*
 * Paints the interface's pictures in code and hands out shared sprites. Signed distances become
 * coverage, and coverage blends the colours pixel by pixel. The coin and the lock are painted on
 * their first call; cards and frames share one painter, which keeps its results by pixel size,
 * corner and thickness.
 */
#include "assets/MenuIcons.h"

#include <cmath>
#include <map>
#include <tuple>

#include "assets/PatternPainter.h"
#include "platform/render/Sprite.h"

namespace tb::MenuIcons {
namespace {

using detail::BoxDistance;
using detail::CircleDistance;
using detail::Cover;
using detail::Over;

std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture2D> texture, const char* name) {
    texture->name = name;
    auto sprite = Sprite::Create(texture, Rect{0, 0, float(texture->width()), float(texture->height())});
    sprite->name = name;
    return sprite;
}

// Boxes are drawn at a quarter of their canvas size (at most 512 pixels a
// side), which keeps their edges soft but smooth on a phone.
constexpr float kBoxScale = 0.25f;

std::shared_ptr<Sprite> Box(Vec2 size, float radius, float thickness) {
    using Key = std::tuple<int, int, int, int>;
    static std::map<Key, std::shared_ptr<Sprite>> made;
    const float scale = std::min(kBoxScale, 512.f / std::max(size.x, size.y));
    const int w = std::max(8, int(std::lround(size.x * scale))), h = std::max(8, int(std::lround(size.y * scale)));
    // Corners must fit within half the shorter side: a 100 x 100 box with radius 60 is 25 pixels
    // wide and gets 11.5, not 15.
    const float r = std::min(radius * scale, std::min(w, h) * 0.5f - 1.f), t = thickness * scale;
    // The key uses scaled numbers, so a 400 x 200 box counts as 100 x 50 and near-equal requests
    // share a sprite. A new key leaves a null entry, filled through this reference below.
    auto& sprite = made[Key{w, h, int(r * 8), int(t * 8)}];
    if (sprite) return sprite;
    const Vec2 centre(w * 0.5f, h * 0.5f), half(w * 0.5f - 0.5f, h * 0.5f - 0.5f);
    auto texture = detail::Paint(w, h, [&](Vec2 p) {
        float d = BoxDistance(p, centre, half, r);
        // Deeper than t inside the edge, -d - t turns positive and cuts out the middle: with t =
        // 4, d = -2 stays -2 but d = -10 becomes 6.
        if (t > 0) d = std::max(d, -d - t);
        return Color{1.f, 1.f, 1.f, Cover(d)};
    });
    sprite = SpriteOf(texture, t > 0 ? "Frame" : "Card");
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Coin() {
    static auto sprite = SpriteOf(detail::Paint(128, 128, [](Vec2 p) {
        const Vec2 c(64.f, 64.f);
        Color out{1.f, 1.f, 1.f, 0.f};
        out = Over(out, Color{0.93f, 0.62f, 0.12f}, Cover(CircleDistance(p, c, 62.f)));
        out = Over(out, Color{1.f, 0.82f, 0.26f}, Cover(CircleDistance(p, c, 52.f)));
        out = Over(out, Color{0.96f, 0.66f, 0.14f}, detail::StarCover(p, c - Vec2(0, 3), 30.f));
        // A shine on the upper left.
        return Over(out, Color{1.f, 1.f, 0.92f, 0.7f}, Cover(CircleDistance(p, {44.f, 88.f}, 9.f)));
    }), "Coin");
    return sprite;
}

std::shared_ptr<Sprite> Lock() {
    static auto sprite = SpriteOf(detail::Paint(128, 128, [](Vec2 p) {
        Color out{1.f, 1.f, 1.f, 0.f};
        // The shackle: a ring whose lower half hides in the body.
        const float ring = std::abs(CircleDistance(p, {64.f, 78.f}, 26.f)) - 8.f;
        // A distance of 1 gives no cover, which cuts the ring off below y = 70; the body reaches
        // up to y = 80 and hides the cut.
        out = Over(out, Color{0.78f, 0.80f, 0.86f}, Cover(p.y < 70.f ? 1.f : ring));
        out = Over(out, Color{1.f, 0.78f, 0.22f}, Cover(BoxDistance(p, {64.f, 44.f}, {46.f, 36.f}, 12.f)));
        out = Over(out, Color{0.45f, 0.30f, 0.12f}, Cover(CircleDistance(p, {64.f, 50.f}, 9.f)));
        return Over(out, Color{0.45f, 0.30f, 0.12f}, Cover(BoxDistance(p, {64.f, 34.f}, {4.f, 12.f}, 2.f)));
    }), "Lock");
    return sprite;
}

std::shared_ptr<Sprite> Card(Vec2 size, float radius) { return Box(size, radius, 0.f); }

std::shared_ptr<Sprite> Frame(Vec2 size, float radius, float thickness) { return Box(size, radius, thickness); }

}  // namespace tb::MenuIcons
