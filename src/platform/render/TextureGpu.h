#pragma once
// Private: binding textures for sampling and render textures for drawing.
namespace tb {
class Texture;
class RenderTexture;
}

namespace tb::detail {

class TextureGpu {
public:
    // Binds the texture (or the renderer's white texture for null) to a unit.
    static void Bind(const Texture* texture, int unit);
    static unsigned Prepare(const Texture& texture);
};

class RenderTargetGpu {
public:
    // The framebuffer of a render texture, made on demand; 0 when there is no device.
    static unsigned Framebuffer(RenderTexture& texture);
};

// Where "the screen" is: the renderer's frame buffer and its size. Zeroes
// when there is no renderer.
struct ScreenTarget {
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
};
ScreenTarget CurrentScreenTarget();
void SetScreenTarget(const ScreenTarget& target);
// The renderer's 1 x 1 white texture, used wherever a texture is missing.
unsigned WhiteTexture();
void SetWhiteTexture(unsigned name);

}  // namespace tb::detail
