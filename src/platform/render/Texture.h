#pragma once
// Texture: what materials, sprites and the interface sample. Texture2D holds
// its pixels on the CPU; RenderTexture lives only in GL and is drawn into.
#include <cstdint>
#include <string>

namespace tb {

namespace detail {
class TextureGpu;
}

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    int width() const { return width_; }
    int height() const { return height_; }

protected:
    Texture(int width, int height) : width_(width), height_(height) {}
    friend class detail::TextureGpu;

    // The GL texture to sample, made or refreshed as needed; 0 when there is
    // no live device.
    virtual unsigned PrepareForSampling() const = 0;
    // Applies filter and wrap settings to the bound GL texture when they changed.
    void ApplySampling(bool hasMipmaps) const;
    void ReleaseGpu() const;

    int width_;
    int height_;
    struct Gpu {
        uint32_t generation = 0;
        unsigned texture = 0;
        int sampling = -1;  // filter and wrap last applied, packed
    };
    mutable Gpu gpu_;
};

}  // namespace tb
