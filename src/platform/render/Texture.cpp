/*
 * Holds what all texture kinds share on the GL side: sampling settings, release of the GL texture,
 * and binding with a white fallback. It also stores the current screen target and the white
 * texture's name for the rest of the renderer.
 */
#include "platform/render/Texture.h"

#include "platform/render/Device.h"
#include "platform/render/Gl.h"
#include "platform/render/TextureGpu.h"

namespace tb {

Texture::~Texture() { ReleaseGpu(); }

void Texture::ApplySampling(bool hasMipmaps) const {
    // Each combination gets its own number: Trilinear (2), Clamp (1) and mipmaps give 2*4 + 1*2 +
    // 1 = 11. The initial -1 matches none, so a new GL texture always receives its settings.
    const int packed = int(filterMode) * 4 + int(wrapMode) * 2 + (hasMipmaps ? 1 : 0);
    if (packed == gpu_.sampling) return;
    gpu_.sampling = packed;
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (filterMode) {
        case FilterMode::Point:
            minFilter = hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            minFilter = hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            minFilter = hasMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    const GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Texture::ReleaseGpu() const {
    detail::DeleteTexture(gpu_.texture, gpu_.generation);
    // Back to generation 0 and sampling -1, so nothing remembered about the deleted texture is
    // reused.
    gpu_ = {};
}

namespace detail {
namespace {
ScreenTarget& Screen() {
    static ScreenTarget s;
    return s;
}
unsigned& White() {
    static unsigned w = 0;
    return w;
}
}  // namespace

void TextureGpu::Bind(const Texture* texture, int unit) {
    unsigned name = texture ? texture->PrepareForSampling() : 0;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    // A null texture, or one whose preparation returned 0, is replaced by the white one.
    glBindTexture(GL_TEXTURE_2D, name ? name : White());
}

unsigned TextureGpu::Prepare(const Texture& texture) { return texture.PrepareForSampling(); }

// With no live device the caller gets a default target, not the one stored earlier.
ScreenTarget CurrentScreenTarget() { return LiveGeneration() ? Screen() : ScreenTarget{}; }
void SetScreenTarget(const ScreenTarget& target) { Screen() = target; }
unsigned WhiteTexture() { return White(); }
void SetWhiteTexture(unsigned name) { White() = name; }

}  // namespace detail
}  // namespace tb
