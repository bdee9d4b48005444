#pragma once
// Texture2D: a picture with per-pixel access. Pixels live on the CPU (bottom
// row first, (0, 0) the lower-left pixel) and reach GL on Apply().
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/render/Color.h"
#include "platform/render/Png.h"
#include "platform/render/Texture.h"

namespace tb {

// Byte order of the raw data: RGBA32 is red, green, blue, alpha; ARGB32 is
// alpha, red, green, blue. Pixel access (Color, Color32) is the same for both.
enum class TextureFormat { RGBA32, ARGB32 };

class Texture2D final : public Texture {
public:
    // A width x height texture of opaque white (sizes below 1 become 1, with an error).
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    ~Texture2D() override;

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    // ---- Pixels ----
    // Coordinates outside the texture are clamped (Clamp) or wrapped (Repeat).
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    void SetPixel32(int x, int y, Color32 color);
    std::vector<Color> GetPixels() const;
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    // Whole arrays must hold width x height pixels; otherwise an error is
    // logged and nothing changes.
    void SetPixels(std::span<const Color> pixels);
    void SetPixels32(std::span<const Color32> pixels);
    // Direct access to the pixel array for tight loops; call Apply() after writing.
    std::span<Color32> MutablePixels() { return pixels_; }
    // The pixels as bytes in this texture's format order, and back.
    std::vector<uint8_t> GetRawTextureData() const;
    bool LoadRawTextureData(std::span<const uint8_t> data);
    // New size; the pixels become opaque white.
    void Reinitialize(int width, int height);
    // Sends the pixels to GL (before that, drawing shows the previous upload).
    void Apply(bool updateMipmaps = true);

    // ---- Read-back ----
    // Copies the rectangle `source` of the active render texture (or of the
    // screen, when none is active) into this texture with its lower-left
    // corner at (destX, destY). Parts outside either are clipped with a
    // warning. Needs a live renderer; without one nothing changes.
    void ReadPixels(const RectInt& source, int destX, int destY);

    // ---- PNG ----
    std::vector<uint8_t> EncodeToPNG(const PngEncodeOptions& options = {}) const;
    // Decodes PNG bytes into this texture, which takes the image's size.
    // False (texture unchanged) when the bytes are not a readable PNG.
    bool LoadImage(std::span<const uint8_t> bytes);

private:
    unsigned PrepareForSampling() const override;
    int Index(int x, int y) const;

    TextureFormat format_;
    bool mipChain_;
    std::vector<Color32> pixels_;
    mutable bool uploadPending_ = true;
    mutable bool uploadMipmaps_ = true;
};

}  // namespace tb
