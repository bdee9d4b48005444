#include "assets/PressureDent.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture2D.h"

namespace tb::PressureDent {

std::shared_ptr<Texture2D> Make() {
    auto texture = std::make_shared<Texture2D>(kSize, kSize);
    const float centre = 0.5f * kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distance of the pixel's centre from the picture's centre, 1 at the rim.
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;
            // A cosine ease has no crease at the centre or at the rim, so the
            // dent's floor is round and its edge meets the surface smoothly.
            const float depth = 0.5f + 0.5f * std::cos(3.14159265f * std::min(d, 1.f));
            const float red = 0.5f + 0.5f * depth;
            texture->SetPixel(x, y, Color(red, red, red, 1.f));
        }
    }
    return texture;
}

}  // namespace tb::PressureDent
