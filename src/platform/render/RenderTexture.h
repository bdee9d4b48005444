#pragma once
// RenderTexture: a GL texture that cameras draw into, with its own depth
// buffer. One render texture (or none: the screen) is "active": that is what
// Texture2D::ReadPixels reads from.
#include <memory>

#include "platform/render/Texture.h"

namespace tb {

namespace detail {
class RenderTargetGpu;
}

// 32-bit colour: 8 bits each of red, green, blue and alpha.
enum class RenderTextureFormat { ARGB32 };

class RenderTexture final : public Texture {
public:
    // depthBits: 0 (no depth buffer) or 16 / 24 / 32 (all kept as 24-bit depth).
    RenderTexture(int width, int height, int depthBits = 24,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    int depth() const { return depthBits_; }
    RenderTextureFormat format() const { return format_; }
    // Makes the GL objects now (they are made on first use otherwise). False
    // when there is no live renderer.
    bool Create();
    // Frees the GL objects (contents are lost); they are made again on next use.
    void Release();
    bool IsCreated() const;

    // ---- Temporary textures ----
    // A render texture from a shared pool: one released earlier with the same
    // size, depth and format, or a new one. Give it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Frees pooled textures that have not been taken for `frames` calls of
    // this (the renderer calls it once per frame).
    static void TrimTemporaryPool(int frames = 15);
    static int TemporaryPoolSize();

    // ---- The active render texture ----
    static const std::shared_ptr<RenderTexture>& active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);

private:
    friend class detail::RenderTargetGpu;
    unsigned PrepareForSampling() const override;

    int depthBits_;
    RenderTextureFormat format_;
    unsigned framebuffer_ = 0;
    unsigned depthBuffer_ = 0;
};

}  // namespace tb
