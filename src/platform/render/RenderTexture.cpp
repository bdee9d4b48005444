/*
 * Makes render textures whose GL objects are built when first needed and rebuilt once the live GL
 * generation differs from theirs. Create and PrepareForSampling both go through
 * RenderTargetGpu::Framebuffer, which returns the framebuffer it has or builds colour, depth and
 * framebuffer together. A pool shared by the whole process lends out temporary textures:
 * GetTemporary marks an entry taken, ReleaseTemporary marks it free, and TrimTemporaryPool drops
 * entries left free too long. The active texture sits in a shared slot of its own.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Device.h"
#include "platform/render/Gl.h"
#include "platform/render/TextureGpu.h"

namespace tb {
namespace {

int CheckedSize(int v) {
    if (v >= 1) return v;
    Log::Error("RenderTexture: size " + std::to_string(v) + " is below 1; using 1");
    return 1;
}

struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
    int idleTrims = 0;
};

std::vector<PoolEntry>& Pool() {
    static std::vector<PoolEntry> pool;
    return pool;
}

std::shared_ptr<RenderTexture>& Active() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : Texture(CheckedSize(width), CheckedSize(height)), depthBits_(depthBits > 0 ? 24 : 0), format_(format) {}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create() { return detail::RenderTargetGpu::Framebuffer(*this) != 0; }

void RenderTexture::Release() {
    detail::DeleteFramebuffer(framebuffer_, gpu_.generation);
    detail::DeleteRenderbuffer(depthBuffer_, gpu_.generation);
    ReleaseGpu();
}

bool RenderTexture::IsCreated() const {
    // GL ids mean something only within the generation that made them, so a nonzero framebuffer
    // from an earlier one does not count.
    return gpu_.generation != 0 && gpu_.generation == detail::LiveGeneration() && framebuffer_ != 0;
}

unsigned RenderTexture::PrepareForSampling() const {
    // Sampling is const to callers, yet the first use may have to build the GL objects, hence the
    // cast.
    if (detail::RenderTargetGpu::Framebuffer(const_cast<RenderTexture&>(*this)) == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, gpu_.texture);
    ApplySampling(false);
    return gpu_.texture;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
    // Rounds as the constructor does, so a request for 16 bits finds a pooled texture whose
    // depth() is 24.
    const int depth = depthBits > 0 ? 24 : 0;
    for (PoolEntry& e : Pool()) {
        if (!e.inUse && e.texture->width() == width && e.texture->height() == height &&
            e.texture->depth() == depth && e.texture->format() == format) {
            e.inUse = true;
            e.idleTrims = 0;
            return e.texture;
        }
    }
    PoolEntry e;
    e.texture = std::make_shared<RenderTexture>(width, height, depthBits, format);
    e.texture->name = "TempBuffer";
    e.inUse = true;
    // The pool keeps its own reference, so the texture outlives the caller's pointer until it is
    // trimmed.
    Pool().push_back(e);
    return e.texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    for (PoolEntry& e : Pool()) {
        if (e.texture == texture) {
            // Only the mark changes; the pixels stay, so the next taker must clear or overdraw
            // them.
            e.inUse = false;
            e.idleTrims = 0;
            return;
        }
    }
    Log::Warning("RenderTexture: ReleaseTemporary of a texture that is not temporary");
}

void RenderTexture::TrimTemporaryPool(int frames) {
    auto& pool = Pool();
    // Taking or releasing an entry resets its count. With frames = 15, an entry released now
    // reaches 16 on the sixteenth call, and 16 > 15 drops it.
    for (PoolEntry& e : pool)
        if (!e.inUse) ++e.idleTrims;
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [&](const PoolEntry& e) {
                                  // A free entry that is still the active texture stays in the
                                  // pool, however long it has been idle.
                                  return !e.inUse && e.idleTrims > frames && e.texture != Active();
                              }),
               pool.end());
}

int RenderTexture::TemporaryPoolSize() { return int(Pool().size()); }

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return Active(); }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture) { Active() = std::move(texture); }

namespace detail {

unsigned RenderTargetGpu::Framebuffer(RenderTexture& rt) {
    const uint32_t live = LiveGeneration();
    if (live == 0) return 0;
    if (rt.gpu_.generation == live && rt.framebuffer_ != 0) return rt.framebuffer_;
    rt.Release();
    rt.gpu_.generation = live;

    // Building can happen in the middle of other drawing, so the caller's texture and framebuffer
    // bindings are saved here and put back below.
    GLint previousTexture = 0, previousFramebuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenTextures(1, &rt.gpu_.texture);
    glBindTexture(GL_TEXTURE_2D, rt.gpu_.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    rt.ApplySampling(false);
    glGenFramebuffers(1, &rt.framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.gpu_.texture, 0);
    if (rt.depthBits_ > 0) {
        glGenRenderbuffers(1, &rt.depthBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, rt.depthBuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt.width(), rt.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rt.depthBuffer_);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is looked at, so the failure path leaves these bindings as they
    // were too.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("RenderTexture: " + std::to_string(rt.width()) + " x " + std::to_string(rt.height()) +
                   " framebuffer is incomplete");
        rt.Release();
        return 0;
    }
    return rt.framebuffer_;
}

}  // namespace detail
}  // namespace tb
