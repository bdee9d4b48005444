#include "assets/PotTextures.h"

#include <cmath>

#include "assets/PatternPainter.h"

namespace tb::PotTextures {
namespace {

using detail::Cover;
using detail::Over;
constexpr int kSize = 256;

// The pictures wrap round the pot (x) and run from its bottom to its rim (y).
// A lighter band under the rim and a darker bottom make every look read as
// a pot.
Color Shade(Color c, Vec2 p) {
    const float t = p.y / kSize;
    const float light = 0.78f + 0.3f * t;
    return {std::min(c.r * light, 1.f), std::min(c.g * light, 1.f), std::min(c.b * light, 1.f), 1.f};
}

Color RimBand(Color c, Vec2 p, Color band) {
    const float y = p.y;
    return Over(c, band, Cover(std::abs(y - 180.f) - 8.f));
}

std::shared_ptr<Texture2D> Classic() {
    const Color purple{0.45f, 0.30f, 0.78f}, gold{1.f, 0.80f, 0.25f};
    return detail::Paint(kSize, kSize, [&](Vec2 p) {
        Color c = Shade(purple, p);
        // Little sparkles scattered in a repeating pattern.
        for (int i = 0; i < 6; ++i) {
            const Vec2 centre(std::fmod(43.f * i + 17.f, 256.f), 30.f + 28.f * i);
            c = Over(c, Color{0.85f, 0.78f, 1.f}, Cover(detail::CircleDistance(p, centre, 3.f)));
        }
        return RimBand(c, p, gold);
    });
}

std::shared_ptr<Texture2D> Candy() {
    const Color berry{0.95f, 0.33f, 0.56f}, white{1.f, 0.97f, 0.97f};
    return detail::Paint(kSize, kSize, [&](Vec2 p) {
        // Eight diagonal stripes round the pot: x + y repeats every 32 pixels.
        const float phase = std::fmod(p.x + p.y, 32.f);
        const float d = std::abs(phase - 16.f) - 8.f;  // inside the white stripe when negative
        Color c = Over(Shade(berry, p), Shade(white, p), Cover(d * 0.7071f));
        return RimBand(c, p, Color{1.f, 0.85f, 0.3f});
    });
}

std::shared_ptr<Texture2D> Dots() {
    const Color mint{0.40f, 0.84f, 0.66f};
    const Color dots[] = {{1.f, 1.f, 1.f}, {1.f, 0.82f, 0.28f}, {0.96f, 0.45f, 0.62f}};
    return detail::Paint(kSize, kSize, [&](Vec2 p) {
        Color c = Shade(mint, p);
        // A staggered grid, 8 dots round the pot, every other row shifted.
        const int row = int(p.y / 32.f);
        const float shift = row % 2 ? 16.f : 0.f;
        const Vec2 cell(std::fmod(p.x + shift, 32.f), std::fmod(p.y, 32.f));
        const Color dot = dots[(row + int((p.x + shift) / 32.f) % 8) % 3];
        c = Over(c, Shade(dot, p), Cover(detail::CircleDistance(cell, {16.f, 16.f}, 8.f)));
        return RimBand(c, p, Color{1.f, 1.f, 1.f});
    });
}

std::shared_ptr<Texture2D> Stars() {
    const Color night{0.20f, 0.32f, 0.75f}, star{1.f, 0.87f, 0.30f};
    return detail::Paint(kSize, kSize, [&](Vec2 p) {
        Color c = Shade(night, p);
        // Two rows of stars a cell, big and small, 4 cells round the pot.
        const Vec2 cell(std::fmod(p.x, 64.f), std::fmod(p.y, 64.f));
        c = Over(c, star, detail::StarCover(cell, {20.f, 20.f}, 15.f));
        c = Over(c, Color{1.f, 1.f, 1.f}, detail::StarCover(cell, {48.f, 46.f}, 9.f));
        return RimBand(c, p, star);
    });
}

std::shared_ptr<Texture2D> Rainbow() {
    const Color bands[] = {{0.95f, 0.35f, 0.40f}, {1.f, 0.62f, 0.25f}, {1.f, 0.86f, 0.30f},
                           {0.45f, 0.85f, 0.45f}, {0.35f, 0.65f, 0.98f}, {0.62f, 0.45f, 0.90f}};
    return detail::Paint(kSize, kSize, [&](Vec2 p) {
        // Bands up the pot with a gentle wave that repeats twice round it.
        const float wave = 6.f * std::sin(p.x / kSize * 4.f * 3.14159265f);
        const float y = std::clamp(p.y + wave, 0.f, float(kSize) - 1.f);
        const int band = std::min(int(y / (kSize / 6.f)), 5);
        Color c = Shade(bands[5 - band], p);
        const float edge = std::fmod(y, kSize / 6.f);
        c = Over(c, Color{1.f, 1.f, 1.f, 0.55f}, Cover(std::abs(edge) - 1.5f));
        return c;
    });
}

std::shared_ptr<Texture2D> Galaxy() {
    const Color deep{0.16f, 0.10f, 0.36f}, glow{0.85f, 0.45f, 0.95f};
    return detail::Paint(kSize, kSize, [&](Vec2 p) {
        // A soft swirl of light that repeats twice round the pot, and stars.
        const float swirl = 0.5f + 0.5f * std::sin(p.x / kSize * 4.f * 3.14159265f + p.y / 40.f);
        Color c = Over(Shade(deep, p), Shade(glow, p), 0.45f * swirl * swirl);
        const Vec2 cell(std::fmod(p.x, 32.f), std::fmod(p.y, 32.f));
        c = Over(c, Color{1.f, 1.f, 1.f}, Cover(detail::CircleDistance(cell, {9.f + std::fmod(p.y, 7.f), 12.f}, 1.5f)));
        return RimBand(c, p, Color{0.75f, 0.85f, 1.f});
    });
}

std::shared_ptr<Texture2D> Jelly() {
    const Color lime{0.55f, 0.90f, 0.35f}, bubble{0.90f, 1.f, 0.80f};
    return detail::Paint(kSize, kSize, [&](Vec2 p) {
        // Wobbly bubbles in a jelly green, 4 cells round the pot.
        Color c = Shade(lime, p);
        const float wobble = 4.f * std::sin(p.y / 20.f);
        const Vec2 cell(std::fmod(p.x + wobble + 256.f, 64.f), std::fmod(p.y, 64.f));
        c = Over(c, Color{bubble.r, bubble.g, bubble.b, 0.7f}, Cover(detail::CircleDistance(cell, {32.f, 32.f}, 14.f)));
        c = Over(c, Color{1.f, 1.f, 1.f}, Cover(detail::CircleDistance(cell, {27.f, 38.f}, 3.f)));
        return RimBand(c, p, Color{1.f, 0.6f, 0.8f});
    });
}

}  // namespace

const std::vector<std::shared_ptr<Texture2D>>& All() {
    static const std::vector<std::shared_ptr<Texture2D>> looks = [] {
        std::vector<std::shared_ptr<Texture2D>> out = {Classic(), Candy(), Dots(), Stars(), Rainbow(), Galaxy(), Jelly()};
        for (size_t i = 0; i < out.size(); ++i) {
            out[i]->name = "Pot" + std::string(kNames[i]);
            out[i]->wrapMode = TextureWrapMode::Repeat;
        }
        return out;
    }();
    return looks;
}

std::shared_ptr<Texture2D> Get(int index) {
    if (index < 0 || index >= kCount) return nullptr;
    return All()[size_t(index)];
}

}  // namespace tb::PotTextures
