/*
 * Draws two white shapes into square textures from a signed distance function and wraps each in a
 * sprite, made on first use and then shared. Only alpha varies, so a tint colours the whole shape
 * evenly.
 */
#include "assets/UiTextures.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// Coverage of a pixel by a shape whose signed distance (negative inside) is d.
uint8_t Coverage(float d) { return uint8_t(std::lround(std::clamp(0.5f - d, 0.f, 1.f) * 255.f)); }

// Samples pixel centres, hence the + 0.5. `distance` is a plain function pointer, so the lambdas
// passed in cannot capture, and they get the size as an argument.
std::shared_ptr<Sprite> MakeSprite(int size, float (*distance)(float x, float y, float size)) {
    auto texture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            texture->SetPixel32(x, y, Color32(255, 255, 255, Coverage(distance(x + 0.5f, y + 0.5f, float(size)))));
    texture->Apply();
    return Sprite::Create(texture, Rect{0, 0, float(size), float(size)});
}

}  // namespace

std::shared_ptr<Sprite> UiTextures::Disc() {
    static auto sprite = MakeSprite(128, [](float x, float y, float size) {
        // One pixel of margin keeps the soft edge inside the texture.
        float r = size * 0.5f - 1.f;
        return std::hypot(x - size * 0.5f, y - size * 0.5f) - r;
    });
    return sprite;
}

std::shared_ptr<Sprite> UiTextures::RoundedBox() {
    static auto sprite = MakeSprite(128, [](float x, float y, float size) {
        const float half = size * 0.5f - 1.f, radius = size * 0.3f;
        // Measured from an inner box with half side 63 - 38.4 = 24.6.
        float qx = std::abs(x - size * 0.5f) - (half - radius);
        float qy = std::abs(y - size * 0.5f) - (half - radius);
        float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
        return outside + std::min(std::max(qx, qy), 0.f) - radius;
    });
    return sprite;
}

}  // namespace tb
