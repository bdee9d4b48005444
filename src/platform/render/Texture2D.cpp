/*
 * Keeps a texture's pixels on the CPU and copies them to GL when the texture is next sampled.
 * Pixel setters, LoadRawTextureData and ReadPixels change only the CPU copy, so Apply must follow
 * before the change shows; Reinitialize and LoadImage request the upload themselves.
 * PrepareForSampling does the upload, and repeats it after a device change, which is why the CPU
 * copy is the one that counts.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Device.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/TextureGpu.h"

namespace tb {
namespace {

// Sizes stay at 1 or more, which Wrap relies on: a size of 0 would divide by zero in Repeat mode
// and give an empty range in Clamp mode.
int CheckedSize(int v, const char* what) {
    if (v >= 1) return v;
    Log::Error(std::string("Texture2D: ") + what + " " + std::to_string(v) + " is below 1; using 1");
    return 1;
}

// Maps any coordinate into 0..n-1. For n = 4, Repeat turns -1 into 3 and 5 into 1, while Clamp
// turns them into 0 and 3. The correction is needed because % keeps the sign of v in C++.
int Wrap(int v, int n, TextureWrapMode mode) {
    if (mode == TextureWrapMode::Repeat) {
        int m = v % n;
        return m < 0 ? m + n : m;
    }
    return std::clamp(v, 0, n - 1);
}

}  // namespace

// The pixel count uses width_ and height_, which the base class has already set to the checked
// sizes, not the raw parameters. The texture starts opaque white.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(CheckedSize(width, "width"), CheckedSize(height, "height")),
      format_(format),
      mipChain_(mipChain),
      pixels_(size_t(width_) * size_t(height_), Color32(255, 255, 255, 255)) {}

Texture2D::~Texture2D() = default;

// Pixels lie row by row: in a texture 4 wide, (2, 1) is index 6. Coordinates outside follow
// wrapMode, for writes as well as reads.
int Texture2D::Index(int x, int y) const {
    return Wrap(y, height_, wrapMode) * width_ + Wrap(x, width_, wrapMode);
}

Color Texture2D::GetPixel(int x, int y) const { return pixels_[size_t(Index(x, y))].ToColor(); }
Color32 Texture2D::GetPixel32(int x, int y) const { return pixels_[size_t(Index(x, y))]; }
void Texture2D::SetPixel(int x, int y, const Color& color) { pixels_[size_t(Index(x, y))] = color.ToColor32(); }
void Texture2D::SetPixel32(int x, int y, Color32 color) { pixels_[size_t(Index(x, y))] = color; }

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); ++i) out[i] = pixels_[i].ToColor();
    return out;
}

// The count must match exactly; otherwise nothing is changed.
void Texture2D::SetPixels(std::span<const Color> pixels) {
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture2D: SetPixels got " + std::to_string(pixels.size()) + " pixels for " +
                   std::to_string(width_) + " x " + std::to_string(height_));
        return;
    }
    for (size_t i = 0; i < pixels.size(); ++i) pixels_[i] = pixels[i].ToColor32();
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != pixels_.size()) {
        Log::Error("Texture2D: SetPixels32 got " + std::to_string(pixels.size()) + " pixels for " +
                   std::to_string(width_) + " x " + std::to_string(height_));
        return;
    }
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
}

std::vector<uint8_t> Texture2D::GetRawTextureData() const {
    std::vector<uint8_t> out(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Color32 c = pixels_[i];
        uint8_t* o = &out[i * 4];
        if (format_ == TextureFormat::ARGB32) {
            o[0] = c.a, o[1] = c.r, o[2] = c.g, o[3] = c.b;
        } else {
            o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        }
    }
    return out;
}

// The inverse of GetRawTextureData. In ARGB32 the alpha comes first, so the bytes 255, 10, 20, 30
// become red 10, green 20, blue 30, alpha 255. Data of the wrong size is refused before any pixel
// changes.
bool Texture2D::LoadRawTextureData(std::span<const uint8_t> data) {
    if (data.size() != pixels_.size() * 4) {
        Log::Error("Texture2D: raw data of " + std::to_string(data.size()) + " bytes does not fit " +
                   std::to_string(width_) + " x " + std::to_string(height_));
        return false;
    }
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const uint8_t* d = &data[i * 4];
        pixels_[i] = format_ == TextureFormat::ARGB32 ? Color32(d[1], d[2], d[3], d[0]) : Color32(d[0], d[1], d[2], d[3]);
    }
    return true;
}

void Texture2D::Reinitialize(int width, int height) {
    width_ = CheckedSize(width, "width");
    height_ = CheckedSize(height, "height");
    pixels_.assign(size_t(width_) * size_t(height_), Color32(255, 255, 255, 255));
    uploadPending_ = true;
}

// Makes no GL call, so it also works without a device; the flags wait for PrepareForSampling.
void Texture2D::Apply(bool updateMipmaps) {
    uploadPending_ = true;
    uploadMipmaps_ = updateMipmaps;
}

unsigned Texture2D::PrepareForSampling() const {
    const uint32_t live = detail::LiveGeneration();
    if (live == 0) return 0;
    if (gpu_.generation != live) {
        // A GL name from an earlier device means nothing to the new one, so it is forgotten
        // without a delete call. The reset also puts sampling back to -1, which makes
        // ApplySampling send the settings again.
        gpu_ = {};
        gpu_.generation = live;
        glGenTextures(1, &gpu_.texture);
        uploadPending_ = true;
        // A new GL texture has no smaller levels yet, so they are needed even if the last Apply
        // asked to skip them.
        uploadMipmaps_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, gpu_.texture);
    if (uploadPending_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        if (mipChain_ && uploadMipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
        uploadPending_ = false;
    }
    ApplySampling(mipChain_);
    return gpu_.texture;
}

// Copies a rectangle from the active render texture, or from the screen when none is active, into
// the CPU pixels. Parts outside either side are clipped without shifting the rest.
void Texture2D::ReadPixels(const RectInt& source, int destX, int destY) {
    if (detail::LiveGeneration() == 0) {
        Log::Warning("Texture2D: ReadPixels needs a renderer; the texture is unchanged");
        return;
    }
    unsigned framebuffer = 0;
    int srcW = 0, srcH = 0;
    if (const std::shared_ptr<RenderTexture>& rt = RenderTexture::active()) {
        framebuffer = detail::RenderTargetGpu::Framebuffer(*rt);
        srcW = rt->width();
        srcH = rt->height();
    } else {
        detail::ScreenTarget screen = detail::CurrentScreenTarget();
        framebuffer = screen.framebuffer;
        srcW = screen.width;
        srcH = screen.height;
    }
    if (framebuffer == 0) {
        Log::Warning("Texture2D: ReadPixels found nothing to read from; the texture is unchanged");
        return;
    }
    // Clip the rectangle to the source, then to this texture.
    int x0 = source.x, y0 = source.y, x1 = source.x + source.width, y1 = source.y + source.height;
    int dx = destX, dy = destY;
    // Cutting columns off the left moves the destination by the same amount. Reading x -2, width
    // 10 to column 0 of a 4 wide texture gives dx 2 and x0 0, and the later limit sets x1 to 2:
    // source columns 0 and 1 land in columns 2 and 3.
    if (x0 < 0) dx -= x0, x0 = 0;
    if (y0 < 0) dy -= y0, y0 = 0;
    x1 = std::min(x1, srcW);
    y1 = std::min(y1, srcH);
    if (dx < 0) x0 -= dx, dx = 0;
    if (dy < 0) y0 -= dy, dy = 0;
    // If the destination starts beyond the right edge, this puts x1 before x0 and the empty check
    // below returns.
    x1 = std::min(x1, x0 + (width_ - dx));
    y1 = std::min(y1, y0 + (height_ - dy));
    if (x1 - x0 != source.width || y1 - y0 != source.height) {
        Log::Warning("Texture2D: ReadPixels rectangle reaches outside the source or the texture; clipped");
    }
    if (x1 <= x0 || y1 <= y0) return;

    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Makes GL step a full texture row between lines. Without it, a rectangle narrower than the
    // texture would be packed tightly and land in the wrong pixels. It is set back to 0 afterwards
    // because the setting affects later reads too.
    glPixelStorei(GL_PACK_ROW_LENGTH, width_);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, &pixels_[size_t(dy) * size_t(width_) + size_t(dx)]);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    gl::CheckError("Texture2D::ReadPixels");
}

// Encodes the CPU pixels, including changes not yet passed on with Apply.
std::vector<uint8_t> Texture2D::EncodeToPNG(const PngEncodeOptions& options) const {
    return Png::Encode(pixels_, width_, height_, options);
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    // Decoding into locals leaves the size and pixels untouched when it fails. On success the
    // texture takes the image's size and keeps its format and mipmap setting.
    std::vector<Color32> decoded;
    int w = 0, h = 0;
    if (!Png::Decode(bytes, decoded, w, h)) return false;
    width_ = w;
    height_ = h;
    pixels_ = std::move(decoded);
    uploadPending_ = true;
    uploadMipmaps_ = true;
    return true;
}

}  // namespace tb
