#include "state/CaptureScreenshot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Png.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/services/DataFolder.h"

namespace tb {
namespace {

// Color::ToColor32 rounds with lround; for the non-negative values met here
// floor(v + 0.5) in double is the same and far cheaper.
inline uint8_t ToByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return uint8_t(int(double(v) + 0.5));
}

PngEncodeOptions SnapshotEncoding() {
    return {PngFilter::None, CaptureScreenshot::kSnapshotZlibLevel, &JobSystem::Default()};
}

// Writes the bytes to `path` whole or not at all: a temporary file beside it,
// then a rename over any older snapshot.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return DataFolder(".").WriteAllBytes(path, bytes);
    return DataFolder(path.substr(0, slash)).WriteAllBytes(path.substr(slash + 1), bytes);
}

// Puts a camera on a temporary render texture for a capture and restores it
// (target, clear mode and colour, the active render texture) when done.
class CaptureSetup {
public:
    CaptureSetup(Camera& camera, int width, int height, RectInt region)
        : camera_(camera),
          oldTarget_(camera.targetTexture),
          oldClear_(camera.clearFlags),
          oldColor_(camera.backgroundColor),
          oldScissor_(camera.scissor),
          oldActive_(RenderTexture::active()),
          texture_(RenderTexture::GetTemporary(width, height, 24, RenderTextureFormat::ARGB32)),
          region_(region) {
        RenderTexture::SetActive(texture_);
        camera.targetTexture = texture_;
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.scissor = region;
    }
    ~CaptureSetup() {
        camera_.clearFlags = oldClear_;
        camera_.backgroundColor = oldColor_;
        camera_.scissor = oldScissor_;
        camera_.targetTexture = oldTarget_;
        RenderTexture::SetActive(oldActive_);
        RenderTexture::ReleaseTemporary(texture_);
    }
    CaptureSetup(const CaptureSetup&) = delete;
    CaptureSetup& operator=(const CaptureSetup&) = delete;

    // Renders over `background` and reads the region into `into` (its size).
    void RenderInto(Texture2D& into, Color background) {
        camera_.backgroundColor = background;
        camera_.Render();
        into.ReadPixels(region_, 0, 0);
    }

private:
    Camera& camera_;
    std::shared_ptr<RenderTexture> oldTarget_;
    CameraClearFlags oldClear_;
    Color oldColor_;
    RectInt oldScissor_;
    std::shared_ptr<RenderTexture> oldActive_;
    std::shared_ptr<RenderTexture> texture_;
    RectInt region_;
};

// The region inside the picture; an empty or missing one is the whole picture.
RectInt Clamped(RectInt r, int width, int height) {
    const int x0 = std::clamp(r.x, 0, width), y0 = std::clamp(r.y, 0, height);
    const int x1 = std::clamp(r.x + r.width, 0, width), y1 = std::clamp(r.y + r.height, 0, height);
    if (r.width <= 0 || r.height <= 0 || x1 <= x0 || y1 <= y0) return {0, 0, width, height};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The region's pixels into a transparent picture of the whole size.
std::vector<Color32> Placed(std::span<const Color32> pixels, RectInt region, int width, int height) {
    std::vector<Color32> whole(size_t(width) * size_t(height), Color32(0, 0, 0, 0));
    for (int row = 0; row < region.height; ++row)
        std::copy_n(pixels.begin() + ptrdiff_t(row) * region.width, region.width,
                    whole.begin() + (ptrdiff_t(region.y + row) * width + region.x));
    return whole;
}

}  // namespace

// The pass textures are only read back and encoded, never drawn, so they are
// not sent to GL (no Apply): that would cost time and change nothing.
bool CaptureScreenshot::SimpleCaptureTransparentScreenshot(Camera& camera, int width, int height,
                                                           const std::string& path) {
    return SimpleCaptureTransparentScreenshot(camera, width, height, path, RectInt{});
}

bool CaptureScreenshot::SimpleCaptureTransparentScreenshot(Camera& camera, int width, int height,
                                                           const std::string& path, RectInt region) {
    region = Clamped(region, width, height);
    Texture2D picture(region.width, region.height, TextureFormat::ARGB32, false);
    {
        CaptureSetup setup(camera, width, height, region);
        setup.RenderInto(picture, Color(0, 0, 0, 0));
    }
    if (region.width == width && region.height == height)
        return WriteWhole(path, Png::Encode(picture.GetPixels32(), width, height, SnapshotEncoding()));
    return WriteWhole(path, Png::Encode(Placed(picture.GetPixels32(), region, width, height), width, height,
                                        SnapshotEncoding()));
}

bool CaptureScreenshot::CaptureTransparentScreenshot(Camera& camera, int width, int height, const std::string& path) {
    return CaptureTransparentScreenshot(camera, width, height, path, RectInt{});
}

bool CaptureScreenshot::CaptureTransparentScreenshot(Camera& camera, int width, int height, const std::string& path,
                                                     RectInt region) {
    region = Clamped(region, width, height);
    Texture2D black(region.width, region.height, TextureFormat::ARGB32, false);
    Texture2D white(region.width, region.height, TextureFormat::ARGB32, false);
    // Outside the region both passes would show their background alone,
    // which the rule turns into transparent pixels.
    std::vector<Color32> result(size_t(width) * size_t(height), Color32(0, 0, 0, 0));
    {
        CaptureSetup setup(camera, width, height, region);
        setup.RenderInto(black, Color(0, 0, 0, 1));
        setup.RenderInto(white, Color(1, 1, 1, 1));
    }
    // The pixel rule, a band of rows per worker while the main thread waits.
    const size_t rowLength = size_t(region.width);
    std::span<Color32> out(result);
    JobSystem::Default().ParallelFor(region.height, 64, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            const size_t first = size_t(row) * rowLength;
            ComposeTwoPass(std::span(black.GetPixels32()).subspan(first, rowLength),
                           std::span(white.GetPixels32()).subspan(first, rowLength),
                           out.subspan(size_t(region.y + row) * size_t(width) + size_t(region.x), rowLength));
        }
    });
    return WriteWhole(path, Png::Encode(result, width, height, SnapshotEncoding()));
}

void CaptureScreenshot::ComposeTwoPass(std::span<const Color32> black, std::span<const Color32> white,
                                       std::span<Color32> out) {
    const size_t n = std::min({black.size(), white.size(), out.size()});
    const Color32* b = black.data();
    const Color32* w = white.data();
    Color32* o = out.data();
    for (size_t i = 0; i < n; ++i) {
        // Most of a snapshot is background (black over black, white over
        // white) or the opaque toy (the same red in both passes); both come
        // straight out of the rule without any arithmetic.
        if (b[i].r == w[i].r) {
            o[i] = Color32(b[i].r, b[i].g, b[i].b, 255);
            continue;
        }
        if (b[i].r == 0 && w[i].r == 255) {
            o[i] = Color32(0, 0, 0, 0);
            continue;
        }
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
