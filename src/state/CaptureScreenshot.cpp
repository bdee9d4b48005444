#include "state/CaptureScreenshot.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// Color::ToColor32 rounds with lround; for the non-negative values met here
// floor(v + 0.5) in double is the same and far cheaper.
inline uint8_t ToByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return uint8_t(int(double(v) + 0.5));
}

}  // namespace

void CaptureScreenshot::ComposeTwoPass(std::span<const Color32> black, std::span<const Color32> white,
                                       std::span<Color32> out) {
    const size_t n = std::min({black.size(), white.size(), out.size()});
    const Color32* b = black.data();
    const Color32* w = white.data();
    Color32* o = out.data();
    for (size_t i = 0; i < n; ++i) {
        // The same float steps as Color32::ToColor and the per-pixel rule.
        const float br = b[i].r / 255.0f, bg = b[i].g / 255.0f, bb = b[i].b / 255.0f;
        const float alpha = br - w[i].r / 255.0f + 1;
        if (alpha == 0) {
            o[i] = Color32(0, 0, 0, 0);
            continue;
        }
        o[i] = Color32(ToByte(br / alpha), ToByte(bg / alpha), ToByte(bb / alpha), ToByte(alpha));
    }
}

void CaptureScreenshot::ComposeTwoPassPerPixel(const Texture2D& black, const Texture2D& white, Texture2D& out) {
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            Color b = black.GetPixel(x, y);
            Color w = white.GetPixel(x, y);
            float alpha = b.r - w.r + 1;
            if (alpha == 0)
                out.SetPixel(x, y, Color(0, 0, 0, 0));
            else
                out.SetPixel(x, y, Color(b.r / alpha, b.g / alpha, b.b / alpha, alpha));
        }
}

}  // namespace tb
