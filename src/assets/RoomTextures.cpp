/*
 * Paints the room surfaces by formula, pixel by pixel. A painter hands detail::Paint a function
 * from position to colour, which as a rule starts from a base colour and lays shapes over it,
 * later ones on top. Shapes are written as distances in pixels, negative inside, and Cover turns
 * these into the weight that Over takes. Folding positions with fmod repeats a shape, and Finish
 * names the picture and lets it repeat. The public functions paint on first request and then hand
 * the same texture to every caller, so a change made to it shows everywhere.
 */
#include "assets/RoomTextures.h"

#include <cmath>
#include <map>

#include "assets/PatternPainter.h"

namespace tb::RoomTextures {
namespace {

using detail::CircleDistance;
using detail::Cover;
using detail::Over;
// The literal 64s and 256s in the painters assume this side length. A 64 pixel cell fits four
// times, so it meets itself at the picture's edge.
constexpr int kSize = 256;
constexpr float kPi = 3.14159265f;

// A cheap repeatable wobble for grain and specks (tiles with the picture).
float Wobble(Vec2 p, float a, float b) {
    // Both a and b have to be whole numbers, so that the sines finish whole cycles over 256 pixels
    // and opposite edges match. The inner sine bends the lines by up to 1.7 radians, and the
    // result stays within -1 to 1.
    return std::sin(p.x / kSize * 2.f * kPi * a + std::sin(p.y / kSize * 2.f * kPi * b) * 1.7f);
}

// Stable pseudo-random value in [0, 1) for an integer cell.
float Hash(int x, int y) {
    // Unsigned arithmetic lets the products wrap without undefined behaviour. Only the low 16 bits
    // are kept, so the largest result is 65535 / 65536, just below 1; cell (0, 0) gives exactly 0.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffffu) / 65536.f;
}

std::shared_ptr<Texture2D> Finish(std::shared_ptr<Texture2D> t, const char* name) {
    t->name = name;
    t->wrapMode = TextureWrapMode::Repeat;
    return t;
}

std::shared_ptr<Texture2D> SunnyWall() {
    const Color base{1.f, 0.88f, 0.50f}, stripe{1.f, 0.93f, 0.66f}, dot{1.f, 1.f, 1.f, 0.9f};
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        // The distance is negative within 14 pixels of the middle of each 64 pixel period, so the
        // stripe runs from 18 to 46.
        Color c = Over(base, stripe, Cover(std::abs(std::fmod(p.x, 64.f) - 32.f) - 14.f));
        const Vec2 cell(std::fmod(p.x, 64.f), std::fmod(p.y, 64.f));
        c = Over(c, dot, Cover(CircleDistance(cell, {32.f, 32.f}, 9.f)));
        // The half-cell shift puts these dots on multiples of 64, between the stripes, while the
        // white ones sit at the middle of them.
        const Vec2 cell2(std::fmod(p.x + 32.f, 64.f), std::fmod(p.y + 32.f, 64.f));
        return Over(c, Color{1.f, 0.72f, 0.35f, 0.8f}, Cover(CircleDistance(cell2, {32.f, 32.f}, 5.f)));
    }), "SunnyWall");
}

std::shared_ptr<Texture2D> CandyWall() {
    const Color pink{1.f, 0.72f, 0.84f}, light{1.f, 0.86f, 0.92f}, heart{0.95f, 0.36f, 0.58f};
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        // 42.667 is 256 / 6, which gives six whole stripes across the picture.
        Color c = Over(pink, light, Cover(std::abs(std::fmod(p.x, 42.667f) - 21.333f) - 10.f));
        // Little hearts: two discs over a turned square, every other stripe.
        const Vec2 q(std::fmod(p.x + 21.333f, 42.667f) - 21.333f, std::fmod(p.y, 64.f) - 32.f);
        const float lobes = std::min(CircleDistance(q, {-3.6f, 2.f}, 5.f), CircleDistance(q, {3.6f, 2.f}, 5.f));
        // The max keeps what lies both in the diamond and below y = 2, and the min after it joins
        // that to the lobes. The factor 0.7071 brings the slanted sum back to pixels. At x = 0 the
        // tip lies at y = -9.6, where |-9.6 + 1| equals 8.6.
        const float point = std::max((std::abs(q.x) + std::abs(q.y + 1.f) - 8.6f) * 0.7071f, q.y - 2.f);
        const float d = std::min(lobes, point);
        return Over(c, heart, Cover(d));
    }), "CandyWall");
}

std::shared_ptr<Texture2D> OceanWall() {
    const Color deep{0.30f, 0.72f, 0.90f}, light{0.55f, 0.88f, 0.96f}, bubble{1.f, 1.f, 1.f, 0.75f};
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        const float wave = 10.f * std::sin(p.x / kSize * 4.f * kPi);
        // The wave can reach -10, and fmod keeps the sign of a negative input. Adding 256, four
        // whole periods, avoids that without moving the bands: y = 0 with wave -10 gives 54
        // instead of -10.
        const float band = std::fmod(p.y + wave + kSize, 64.f);
        Color c = Over(deep, light, Cover(std::abs(band - 32.f) - 12.f));
        for (int i = 0; i < 7; ++i) {
            const Vec2 centre(std::fmod(37.f * i + 11.f, 256.f), std::fmod(71.f * i + 29.f, 256.f));
            const float r = 6.f + 3.f * float(i % 3);
            // Testing the nine shifted copies lets a ring that crosses an edge carry on at the
            // opposite one, which matters when centres or radii are changed.
            for (int ox = -1; ox <= 1; ++ox)
                for (int oy = -1; oy <= 1; ++oy) {
                    // Taking abs of the disc's distance leaves only its outline, 1.6 pixels to
                    // either side of the radius.
                    const float d = std::abs(CircleDistance(p, centre + Vec2(ox * 256.f, oy * 256.f), r)) - 1.6f;
                    c = Over(c, bubble, Cover(d));
                }
        }
        return c;
    }), "OceanWall");
}

std::shared_ptr<Texture2D> ForestWall() {
    const Color sky{0.72f, 0.92f, 0.70f}, tree{0.38f, 0.74f, 0.42f}, trunk{0.62f, 0.44f, 0.30f};
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        Color c = sky;
        // Rows of little fir trees: a triangle on a trunk, every 64 pixels.
        const Vec2 cell(std::fmod(p.x + (int(p.y / 128.f) % 2 ? 32.f : 0.f), 64.f), std::fmod(p.y, 128.f));
        c = Over(c, trunk, Cover(detail::BoxDistance(cell, {32.f, 26.f}, {4.f, 10.f}, 1.f)));
        // The max intersects two slanted sides with a floor at y = 36 and a limit at y = 100. The
        // half width is 28.8 at the base and 0 at the tip, so a tree stays inside its 64 pixel
        // cell.
        const float t = std::max({std::abs(cell.x - 32.f) - (100.f - cell.y) * 0.45f, 36.f - cell.y, cell.y - 100.f});
        c = Over(c, tree, Cover(t));
        return c;
    }), "ForestWall");
}

std::shared_ptr<Texture2D> WoodFloor() {
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        const int plank = int(p.x / 64.f);
        // One hash per plank gives it a single brightness from 0.9 to just under 1; plank 0 hashes
        // to 0 and gets 0.9.
        const float shade = 0.9f + 0.1f * Hash(plank, 0);
        const float grain = 0.05f * Wobble(p + Vec2(plank * 37.f, 0), 1.f, 3.f);
        Color c{(0.86f + grain) * shade, (0.64f + grain) * shade, (0.42f + grain) * shade};
        const float seam = std::abs(std::fmod(p.x, 64.f) - 32.f);
        // Here seam is 0 mid-plank and 32 at the border, so the dark line covers the last pixel on
        // both sides of a joint.
        c = Over(c, Color{0.55f, 0.38f, 0.24f}, Cover(31.f - seam));
        // Plank ends, staggered from plank to plank.
        const float end = std::abs(std::fmod(p.y + 96.f * float(plank % 2), 192.f) - 96.f);
        return Over(c, Color{0.6f, 0.42f, 0.27f}, Cover(95.f - end));
    }), "WoodFloor");
}

std::shared_ptr<Texture2D> CheckerFloor() {
    const Color mint{0.55f, 0.90f, 0.78f}, white{0.98f, 1.f, 0.98f};
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        // Four squares each way is an even number, so the colours still alternate where the
        // picture repeats.
        const bool odd = (int(p.x / 64.f) + int(p.y / 64.f)) % 2;
        return odd ? mint : white;
    }), "CheckerFloor");
}

std::shared_ptr<Texture2D> SandFloor() {
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        Color c{0.98f, 0.88f, 0.64f};
        const int cx = int(p.x / 16.f), cy = int(p.y / 16.f);
        // A pixel tests only its own cell's speck, so the speck must not leave the cell. Its
        // centre lies 3 to 13 pixels in and its radius is 1.4, which keeps it clear of the 16
        // pixel border.
        const Vec2 speck(cx * 16.f + 3.f + 10.f * Hash(cx, cy), cy * 16.f + 3.f + 10.f * Hash(cy, cx + 7));
        c = Over(c, Color{0.86f, 0.70f, 0.46f}, Cover(CircleDistance(p, speck, 1.4f)));
        // Soft ripples.
        const float ripple = std::sin((p.y + 8.f * Wobble(p, 2.f, 1.f)) / kSize * 8.f * 2.f * kPi);
        return Over(c, Color{1.f, 0.95f, 0.78f}, std::max(0.f, ripple) * 0.5f);
    }), "SandFloor");
}

std::shared_ptr<Texture2D> GrassFloor() {
    return Finish(detail::Paint(kSize, kSize, [&](Vec2 p) {
        Color c{0.52f, 0.82f, 0.38f};
        const int cx = int(p.x / 8.f), cy = int(p.y / 8.f);
        const float h = Hash(cx, cy);
        // Roughly three cells in ten pass the threshold and get a tuft.
        if (h > 0.7f) c = Over(c, Color{0.42f, 0.72f, 0.30f}, Cover(CircleDistance(p, {cx * 8.f + 4.f, cy * 8.f + 4.f}, 2.2f)));
        // A few flowers.
        const int fx = int(p.x / 64.f), fy = int(p.y / 64.f);
        // The centre stays 16 to 48 pixels into its 64 pixel cell, so petals of radius 4 are never
        // cut at a cell border.
        const Vec2 flower(fx * 64.f + 16.f + 32.f * Hash(fx, fy + 3), fy * 64.f + 16.f + 32.f * Hash(fx + 5, fy));
        c = Over(c, Color{1.f, 1.f, 1.f}, Cover(CircleDistance(p, flower, 4.f)));
        return Over(c, Color{1.f, 0.85f, 0.3f}, Cover(CircleDistance(p, flower, 1.8f)));
    }), "GrassFloor");
}

}  // namespace

std::shared_ptr<Texture2D> Wall(Room room) {
    static std::map<Room, std::shared_ptr<Texture2D>> made;
    // The lookup adds an empty entry for a new room, and the reference lets the switch fill it in
    // place. A value outside the enum would leave it empty and return null.
    auto& t = made[room];
    if (!t) {
        switch (room) {
            case Room::Sunny: t = SunnyWall(); break;
            case Room::Candy: t = CandyWall(); break;
            case Room::Ocean: t = OceanWall(); break;
            case Room::Forest: t = ForestWall(); break;
        }
    }
    return t;
}

std::shared_ptr<Texture2D> Floor(Room room) {
    // A map of its own, since the same Room key stands for a different picture here than in Wall.
    static std::map<Room, std::shared_ptr<Texture2D>> made;
    auto& t = made[room];
    if (!t) {
        switch (room) {
            case Room::Sunny: t = WoodFloor(); break;
            case Room::Candy: t = CheckerFloor(); break;
            case Room::Ocean: t = SandFloor(); break;
            case Room::Forest: t = GrassFloor(); break;
        }
    }
    return t;
}

std::shared_ptr<Texture2D> Wood() {
    static auto t = Finish(detail::Paint(kSize, kSize, [](Vec2 p) {
        const float grain = 0.06f * Wobble(p, 1.f, 4.f) + 0.03f * Wobble(p * 2.f, 3.f, 1.f);
        return Color{0.90f + grain, 0.68f + grain, 0.45f + grain};
    }), "Wood");
    return t;
}

std::shared_ptr<Texture2D> CandyStripes() {
    static auto t = Finish(detail::Paint(kSize, kSize, [](Vec2 p) {
        // Going down the full 256 pixels adds 128 to the phase, two whole periods, so the slanted
        // stripes join up at the top and bottom edges.
        const float phase = std::fmod(p.x + p.y * 0.5f, 64.f);
        return Over(Color{1.f, 1.f, 1.f}, Color{0.95f, 0.38f, 0.58f}, Cover(std::abs(phase - 32.f) - 14.f));
    }), "CandyStripes");
    return t;
}

std::shared_ptr<Texture2D> Stump() {
    static auto t = Finish(detail::Paint(kSize, kSize, [](Vec2 p) {
        // Bark: dark vertical furrows.
        const float furrow = std::abs(std::fmod(p.x + 6.f * Wobble(p, 1.f, 2.f) + kSize, 21.333f) - 10.667f);
        Color c{0.60f, 0.42f, 0.28f};
        // The value furrow is 0 in the middle of a strip and 10.667 at its edges, so the dark
        // colour goes where it exceeds 3 and leaves a light ridge about 6 pixels wide.
        return Over(c, Color{0.45f, 0.30f, 0.20f}, Cover(3.f - furrow));
    }), "Stump");
    return t;
}

}  // namespace tb::RoomTextures
