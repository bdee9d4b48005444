/*
 * Draws the game's views and its 2D overlay into an off-screen frame buffer, then copies that
 * buffer to the window or, without a window, paces the GL driver with fences. A frame runs
 * BeginFrame, then DrawView for the views, then DrawOverlay, then EndFrame; BeginFrame must come
 * first, because it makes the context current and fits the frame buffer to the drawable size.
 * DrawView picks lights, culls and sorts the items and issues one draw per item left, while
 * DrawOverlay lets the drawers fill the overlay and uploads the result in one go. Both set blend,
 * depth and cull state through the cache in Impl, which has to be reset whenever GL is changed
 * behind its back. Render systems nest: a new one remembers the one before it and hands the
 * current place back when destroyed.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Device.h"
#include "platform/render/Gl.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshGpu.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TextureGpu.h"

namespace tb {
namespace {

// Returned by reference so that the constructor and destructor can assign the pointer as well as
// read it.
RenderSystem*& CurrentSystem() {
    static RenderSystem* current = nullptr;
    return current;
}

// Size of the light arrays in DrawView. They are uploaded whole, with unused slots left at zero,
// and the light count tells the shader how many are filled.
constexpr int kMaxLights = 8;

// Headless, nothing makes the main thread wait for the GL driver: there is no
// swap, and most frames read nothing back. Mesa's software driver then keeps
// queueing frames while its rasteriser threads fall behind, and holds each
// queued frame's commands in memory (about 3 MB a 1080 x 2340 frame of the
// menu) up to a limit of its own, some 2 GB. So once the headless frames since
// the last fence have drawn kHeadlessPixelsPerFence pixels, the frame ends with
// a fence and waits for the fence before it: the driver never holds more than
// two such groups. A group ends after kHeadlessPixelsPerFence pixels or
// kHeadlessFramesPerFence frames, whichever comes first: each fence costs a
// flush of its own (a fence every frame made small frames, the tests' screens,
// up to twice as slow on a busy machine), but a queued frame's commands do not
// shrink with its area, and groups by area alone let some 290 frames of a
// 180 x 390 screen queue up, near a gigabyte.
constexpr int64_t kHeadlessPixelsPerFence = int64_t(4) * 1080 * 2340;
constexpr int kHeadlessFramesPerFence = 8;
// The fence array has one slot more than this, because a new fence is stored before the oldest one
// is waited for.
constexpr int kHeadlessFencesInFlight = 2;
// A fence that has not signalled by then never will; the frame goes on.
constexpr GLuint64 kFenceTimeoutNs = 10'000'000'000;

// A point p is on the inner side when dot(n, p) + d >= 0. The normal is not of unit length, so the
// sum is a distance only up to a scale.
struct Plane {
    glm::vec3 n;
    float d;
};

// The six planes of a view-projection's frustum (GL clip space), pointing in.
std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Written with the
    // matrix rows, -w <= x becomes (r3 + r0) . p >= 0, which is a plane in world space.
    const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> out{};
    for (int i = 0; i < 6; ++i) out[size_t(i)] = {glm::vec3(p[i]), p[i].w};
    return out;
}

// Compares the centre's signed distance with the box's reach r along the plane normal. Both scale
// with the normal's length, so it need not be normalised. For n = (1,0,0), d = 1 and extents of 1,
// a centre at x = -3 gives -2 < -1 and is culled, while x = -1.5 gives -0.5 and stays. A box near
// a frustum corner may pass though it is outside; that costs a draw but loses nothing visible.
bool BoxVisible(const std::array<Plane, 6>& planes, const glm::vec3& center, const glm::vec3& extents) {
    for (const Plane& pl : planes) {
        const float r = extents.x * std::fabs(pl.n.x) + extents.y * std::fabs(pl.n.y) + extents.z * std::fabs(pl.n.z);
        if (glm::dot(pl.n, center) + pl.d < -r) return false;
    }
    return true;
}

// The world box of a local box under a matrix.
void WorldBox(const Bounds& b, const glm::mat4& m, glm::vec3& center, glm::vec3& extents) {
    center = glm::vec3(m * glm::vec4(b.center, 1.0f));
    const glm::mat3 a(m);
    // Each matrix column is where a local axis ends up, so summing the absolute columns gives the
    // smallest axis-aligned box around the turned one. A unit-extent box turned 45 degrees about z
    // gets extents of about (1.41, 1.41, 1).
    extents = glm::abs(a[0]) * b.extents.x + glm::abs(a[1]) * b.extents.y + glm::abs(a[2]) * b.extents.z;
}

}  // namespace

// GL object names and per-frame bookkeeping. The names belong to this system's context, and the
// generation from BeginDevice goes along with them when they are deleted.
struct RenderSystem::Impl {
    unsigned screenFramebuffer = 0;
    unsigned screenColor = 0;
    unsigned screenDepth = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    uint32_t generation = 0;
    unsigned whiteTexture = 0;
    unsigned overlayArray = 0;
    unsigned overlayBuffer = 0;
    std::shared_ptr<Shader> overlayShader;

    // A registered overlay callback; the id identifies it for removal, the order places it in the
    // list.
    struct Drawer {
        int id;
        int order;
        std::function<void(Overlay2D&)> draw;
    };
    // Kept sorted by ascending order, with equal orders in the sequence they were added.
    std::vector<Drawer> drawers;
    // Only counts up, so the id of a removed drawer is not handed out again.
    int nextDrawerId = 1;

    // Fences of the groups of headless frames the driver may still be drawing,
    // oldest first, and the pixels and frames ended since the last fence.
    std::array<GLsync, kHeadlessFencesInFlight + 1> frameFences{};
    // The first fencesInFlight slots of frameFences are in use; the others are null.
    int fencesInFlight = 0;
    int64_t pixelsSinceFence = 0;
    int framesSinceFence = 0;
    // Counts a finished frame and closes the group once either limit is reached. At 1080 x 2340
    // the fourth frame brings the pixels to 10,108,800, the pixel limit; at 180 x 390 the eighth
    // frame does it by count, with only 561,600 pixels. The third fence in flight then makes the
    // call wait for the first, so two groups may remain unfinished.
    void EndHeadlessFrame(int64_t framePixels) {
        pixelsSinceFence += framePixels;
        if (pixelsSinceFence < kHeadlessPixelsPerFence && ++framesSinceFence < kHeadlessFramesPerFence) return;
        pixelsSinceFence = 0;
        framesSinceFence = 0;
        // When GL returns no fence, nothing is stored and the group simply goes without a wait.
        if (GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) frameFences[size_t(fencesInFlight++)] = fence;
        while (fencesInFlight > kHeadlessFencesInFlight) {
            // The flush bit matters: a fence still sitting in an unflushed command queue would
            // never signal, and the wait would last the whole timeout.
            glClientWaitSync(frameFences[0], GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNs);
            DropOldestFence();
        }
    }
    // Needs at least one fence in flight. Moves the remaining fences down a slot, so that index 0
    // stays the oldest.
    void DropOldestFence() {
        glDeleteSync(frameFences[0]);
        std::move(frameFences.begin() + 1, frameFences.begin() + fencesInFlight, frameFences.begin());
        frameFences[size_t(--fencesInFlight)] = nullptr;
    }

    // GL state as last set, to skip repeated calls (-1: unknown).
    int blend = -1, depthWrite = -1, depthTest = -1, cull = -1, frontFaceCw = -1;
    float offsetFactor = -1, offsetUnits = -1;
    // Needed after GL state was set directly: otherwise ApplyState would compare with old values
    // and skip a call that is needed.
    void ResetStateCache() {
        blend = depthWrite = depthTest = cull = frontFaceCw = -1;
        offsetFactor = offsetUnits = -1;
    }
    // Brings GL to the given state, touching only what differs from the cache. A cullOverride of 0
    // or more replaces the shader's cull mode; -1 keeps it.
    void ApplyState(const RenderState& s, int cullOverride, bool mirrored) {
        const int b = int(s.blend);
        if (b != blend) {
            blend = b;
            if (s.blend == BlendMode::Opaque) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                // Alpha has factors of its own so that the target keeps its coverage: drawing
                // alpha 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors
                // would give 0.75. The additive mode leaves the target's alpha as it was.
                if (s.blend == BlendMode::Alpha)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            }
        }
        if (int(s.depthWrite) != depthWrite) {
            depthWrite = int(s.depthWrite);
            glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
        }
        if (int(s.depthTest) != depthTest) {
            depthTest = int(s.depthTest);
            // The test stays enabled even for Always, because GL writes no depth at all while the
            // depth test is disabled.
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(s.depthTest == DepthTest::Always ? GL_ALWAYS : GL_LEQUAL);
        }
        const int c = cullOverride >= 0 ? cullOverride : int(s.cull);
        if (c != cull) {
            cull = c;
            if (CullMode(c) == CullMode::Off) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                glCullFace(CullMode(c) == CullMode::Front ? GL_FRONT : GL_BACK);
            }
        }
        // Front faces are clockwise on screen; a mirroring matrix turns them round.
        const int cw = mirrored ? 0 : 1;
        if (cw != frontFaceCw) {
            frontFaceCw = cw;
            glFrontFace(cw ? GL_CW : GL_CCW);
        }
        if (s.depthOffsetFactor != offsetFactor || s.depthOffsetUnits != offsetUnits) {
            offsetFactor = s.depthOffsetFactor;
            offsetUnits = s.depthOffsetUnits;
            if (offsetFactor != 0 || offsetUnits != 0) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(offsetFactor, offsetUnits);
            } else {
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        }
    }
};

// The context comes first, since the constructor makes GL calls straight away. A failure shows up
// here as null, before any render system exists.
std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderSystemOptions& options) {
    GlContextOptions o;
    o.headless = options.headless;
    o.width = options.width;
    o.height = options.height;
    o.title = options.title;
    o.api = options.api;
    std::string error;
    std::unique_ptr<GlContext> context = GlContext::Create(o, &error);
    if (!context) {
        Log::Error("Renderer: no OpenGL context could be made (" + error + ")");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<RenderSystem>(new RenderSystem(std::move(context)));
}

RenderSystem* RenderSystem::Current() { return CurrentSystem(); }

// Reads the device's abilities, announces the device, and only then makes GL objects, which carry
// the generation that BeginDevice returns. Ends with a complete screen target, so there is one
// even before the first BeginFrame.
RenderSystem::RenderSystem(std::unique_ptr<GlContext> context)
    : context_(std::move(context)), impl_(std::make_unique<Impl>()), overlay_(std::make_unique<Overlay2D>()) {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    detail::DeviceCaps caps;
    caps.gles = context_->Api() == GlApi::OpenGLES30;
    // Folds the version into one number, so 3.1 becomes 31 and 4.3 becomes 43. Those are the first
    // versions of OpenGL ES and desktop OpenGL with shader storage buffers in the core.
    const int version = major * 10 + minor;
    caps.storageBuffers = caps.gles ? version >= 31 : version >= 43;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    impl_->generation = detail::BeginDevice(caps);
    previous_ = CurrentSystem();
    CurrentSystem() = this;

    // One opaque white pixel: sampling it gives 1 in each channel, so multiplying by it changes
    // nothing.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl_->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, impl_->whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    detail::SetWhiteTexture(impl_->whiteTexture);

    glGenVertexArrays(1, &impl_->overlayArray);
    glGenBuffers(1, &impl_->overlayBuffer);
    glBindVertexArray(impl_->overlayArray);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->overlayBuffer);
    // The offsets 0, 8 and 16 mirror Overlay2D::Vertex: two floats of position, two floats of
    // texture coordinates, four colour bytes. A change to that struct must be repeated here. The
    // vertex array remembers the buffer with each attribute, so DrawOverlay can refill the buffer
    // without describing it again.
    const GLsizei stride = sizeof(Overlay2D::Vertex);
    glEnableVertexAttribArray(detail::kAttrPosition);
    glVertexAttribPointer(detail::kAttrPosition, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(detail::kAttrUv);
    glVertexAttribPointer(detail::kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(detail::kAttrColor);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(detail::kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(16));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    impl_->overlayShader = std::make_shared<Shader>(detail::OverlayShaderDesc());

    context_->DrawableSize(&width_, &height_);
    EnsureScreenTarget();
    gl::CheckError("RenderSystem start");
    Log::Info("Renderer: " + context_->RendererName() + " (" + context_->VersionName() + ")" +
              (context_->IsHeadless() ? ", headless" : ""));
}

// GL deletes act on the current context, hence MakeCurrent first. Fences, shader and buffers go
// before EndDevice, and the context itself goes last, as a member destroyed after this body.
// Because previous_ is a plain pointer, nested systems have to be destroyed newest first.
RenderSystem::~RenderSystem() {
    context_->MakeCurrent();
    RenderTexture::SetActive(nullptr);
    RenderTexture::TrimTemporaryPool(-1);
    while (impl_->fencesInFlight > 0) impl_->DropOldestFence();
    impl_->overlayShader.reset();
    const uint32_t g = impl_->generation;
    detail::DeleteFramebuffer(impl_->screenFramebuffer, g);
    detail::DeleteRenderbuffer(impl_->screenColor, g);
    detail::DeleteRenderbuffer(impl_->screenDepth, g);
    detail::DeleteTexture(impl_->whiteTexture, g);
    detail::DeleteVertexArray(impl_->overlayArray, g);
    detail::DeleteBuffer(impl_->overlayBuffer, g);
    detail::EndDevice();
    CurrentSystem() = previous_;
    if (previous_) {
        // The renderer made before this one takes over again.
        previous_->context_->MakeCurrent();
        // The white texture and screen target are process-wide settings that still name this
        // system's objects, so they are pointed back at the previous system's.
        detail::SetWhiteTexture(previous_->impl_->whiteTexture);
        detail::SetScreenTarget({previous_->impl_->screenFramebuffer, previous_->impl_->screenWidth,
                                 previous_->impl_->screenHeight});
    } else {
        detail::SetWhiteTexture(0);
        detail::SetScreenTarget({});
    }
}

// Does nothing for a window. The new size is noted at once, but the frame buffer is rebuilt only
// by the next BeginFrame, so call this between frames.
void RenderSystem::SetFrameSize(int width, int height) {
    if (!context_->IsHeadless()) return;
    context_->SetHeadlessSize(width, height);
    context_->DrawableSize(&width_, &height_);
}

// Rebuilds the screen's colour and depth buffers when the size has changed and otherwise returns
// at once. A rebuild loses the old picture and leaves the new frame buffer bound.
void RenderSystem::EnsureScreenTarget() {
    Impl& m = *impl_;
    if (m.screenFramebuffer && m.screenWidth == width_ && m.screenHeight == height_) return;
    detail::DeleteFramebuffer(m.screenFramebuffer, m.generation);
    detail::DeleteRenderbuffer(m.screenColor, m.generation);
    detail::DeleteRenderbuffer(m.screenDepth, m.generation);
    // GL cannot complete a frame buffer with empty attachments, so a drawable of 0 x 0 gets a 1 x
    // 1 target; width_ and height_ take over that size below.
    m.screenWidth = std::max(1, width_);
    m.screenHeight = std::max(1, height_);
    glGenRenderbuffers(1, &m.screenColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m.screenColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m.screenWidth, m.screenHeight);
    glGenRenderbuffers(1, &m.screenDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m.screenDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m.screenWidth, m.screenHeight);
    glGenFramebuffers(1, &m.screenFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.screenColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m.screenDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: the " + std::to_string(m.screenWidth) + " x " + std::to_string(m.screenHeight) +
                   " screen frame buffer is incomplete");
    }
    // Fresh renderbuffer storage has undefined contents until it is cleared.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    detail::SetScreenTarget({m.screenFramebuffer, m.screenWidth, m.screenHeight});
    width_ = m.screenWidth;
    height_ = m.screenHeight;
}

// The drawable size is read before the target is fitted, and the overlay gets its size after that,
// because EnsureScreenTarget may raise a zero size to 1.
void RenderSystem::BeginFrame() {
    context_->MakeCurrent();
    context_->DrawableSize(&width_, &height_);
    EnsureScreenTarget();
    overlay_->SetScreenSize(width_, height_);
    stats_ = {};
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->screenFramebuffer);
    glViewport(0, 0, width_, height_);
    // Both the scissor and the depth mask limit glClear. If an earlier draw left depth writes off,
    // the old depth would survive the clear and hide the new frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    impl_->ResetStateCache();
    ++frameCount_;
    // Last frame's shader writes must be seen by this frame's reads.
    if (detail::Caps().storageBuffers) glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

// upper_bound finds the place after all drawers of the same order: adding order 0 to the orders 0,
// 5, 5 inserts at index 1, behind the older 0. Keep the returned id to remove the drawer.
int RenderSystem::AddOverlayDrawer(std::function<void(Overlay2D&)> drawer, int order) {
    const int id = impl_->nextDrawerId++;
    auto& d = impl_->drawers;
    auto at = std::upper_bound(d.begin(), d.end(), order, [](int o, const Impl::Drawer& x) { return o < x.order; });
    d.insert(at, {id, order, std::move(drawer)});
    return id;
}

// An unknown id changes nothing. Removal during DrawOverlay takes effect from the next one, since
// the current pass walks its own copy.
void RenderSystem::RemoveOverlayDrawer(int id) {
    auto& d = impl_->drawers;
    d.erase(std::remove_if(d.begin(), d.end(), [&](const Impl::Drawer& x) { return x.id == id; }), d.end());
}

// Shapes put on the overlay before this call are drawn too, ahead of what the drawers add. Each
// way out clears the overlay, so nothing is drawn twice.
void RenderSystem::DrawOverlay() {
    Impl& m = *impl_;
    overlay_->SetScreenSize(width_, height_);
    // A drawer may add or remove drawers while it runs: walk a copy.
    std::vector<Impl::Drawer> drawers = m.drawers;
    for (auto& d : drawers) d.draw(*overlay_);

    const auto vertices = overlay_->vertices();
    if (vertices.empty()) {
        overlay_->Clear();
        return;
    }
    detail::ShaderProgram* program = detail::ShaderProgram::Get(*m.overlayShader);
    if (!program) {
        overlay_->Clear();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFramebuffer);
    glViewport(0, 0, width_, height_);
    m.ApplyState(m.overlayShader->state(), -1, false);
    glUseProgram(program->program);
    if (program->screenSize >= 0) glUniform2f(program->screenSize, float(width_), float(height_));
    glBindVertexArray(m.overlayArray);
    // The array buffer binding is not part of the vertex array, so it must be bound here for
    // glBufferData to fill the right buffer.
    glBindBuffer(GL_ARRAY_BUFFER, m.overlayBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size_bytes()), vertices.data(), GL_STREAM_DRAW);
    int textureProperty = -1;
    // Finds the texture unit of the overlay shader; if several properties have one, the last wins,
    // and with none unit 0 is used.
    for (const auto& p : program->properties)
        if (p.unit >= 0) textureProperty = p.unit;
    for (const Overlay2D::Batch& batch : overlay_->batches()) {
        if (batch.clip) {
            const Rect& c = *batch.clip;
            // Rounds outwards so that partly covered edge pixels stay in: a clip from 10.3 to 30.7
            // becomes 10 to 31, 21 pixels wide. The size is held at 0 or more, as GL rejects a
            // negative scissor. The y goes to GL unflipped, so it counts from the bottom.
            const int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y));
            const int x1 = int(std::ceil(c.xMax())), y1 = int(std::ceil(c.yMax()));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        detail::TextureGpu::Bind(batch.texture.get(), textureProperty >= 0 ? textureProperty : 0);
        glDrawArrays(GL_TRIANGLES, GLint(batch.firstVertex), GLsizei(batch.vertexCount));
        ++stats_.drawCalls;
        stats_.triangles += int(batch.vertexCount / 3);
    }
    // The state cache does not track the scissor test, so a clip left on here would also cut later
    // clears and the copy to the window.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    overlay_->Clear();
    gl::CheckError("RenderSystem::DrawOverlay");
}

// Call once per frame, after the last drawing.
void RenderSystem::EndFrame() {
    if (!context_->IsHeadless()) {
        int w = 0, h = 0;
        // The window may have been resized since BeginFrame, so its size is asked for again and
        // the copy stretches to fit: a 540 x 1170 frame in a 1080 x 2340 window shows each pixel
        // as 2 x 2.
        context_->DrawableSize(&w, &h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->screenFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->DefaultFramebuffer());
        glBlitFramebuffer(0, 0, impl_->screenWidth, impl_->screenHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, impl_->screenFramebuffer);
        context_->Present();
    } else {
        // Widened before multiplying, so that the product is computed in 64 bits.
        impl_->EndHeadlessFrame(int64_t(impl_->screenWidth) * impl_->screenHeight);
    }
    // Also covers frames without a DrawOverlay call, whose shapes would otherwise turn up in the
    // next frame.
    overlay_->Clear();
    RenderTexture::TrimTemporaryPool();
    gl::CheckError("RenderSystem::EndFrame");
}

// Works in stages: find the pixel rectangle, clear it, choose the lights, cull and sort the items,
// draw them, then put GL back to a known state with the screen bound. The spans are only read
// during the call, and pointers into them are kept no longer.
void RenderSystem::DrawView(const RenderView& view, std::span<const DrawItem> items, std::span<const LightData> lights) {
    Impl& m = *impl_;
    unsigned framebuffer = m.screenFramebuffer;
    int targetW = width_, targetH = height_;
    if (view.target) {
        framebuffer = detail::RenderTargetGpu::Framebuffer(*view.target);
        if (framebuffer == 0) return;
        targetW = view.target->width();
        targetH = view.target->height();
    }
    // The viewport is given as fractions of the target: x = 0.5 and width = 0.5 on a target 1080
    // wide give pixels 540 to 1080.
    const int vx = int(std::lround(view.viewport.x * float(targetW)));
    const int vy = int(std::lround(view.viewport.y * float(targetH)));
    const int vw = int(std::lround(view.viewport.width * float(targetW)));
    const int vh = int(std::lround(view.viewport.height * float(targetH)));
    if (vw <= 0 || vh <= 0) return;
    // A scissor narrows the clear and the draws, never the projection.
    int sx = vx, sy = vy, sw = vw, sh = vh;
    const bool scissored = view.scissor.width > 0 && view.scissor.height > 0;
    if (scissored) {
        // Intersects the scissor with the viewport. With a viewport from 0 to 1080, a scissor at
        // 1000 that is 200 wide leaves 80 pixels. An empty overlap ends the call before anything
        // is cleared.
        sx = std::max(vx, view.scissor.x);
        sy = std::max(vy, view.scissor.y);
        sw = std::min(vx + vw, view.scissor.x + view.scissor.width) - sx;
        sh = std::min(vy + vh, view.scissor.y + view.scissor.height) - sy;
        if (sw <= 0 || sh <= 0) return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(vx, vy, vw, vh);
    m.ResetStateCache();

    GLbitfield clearBits = 0;
    // Other flags clear nothing, so the view draws over the colour and depth already in the
    // target.
    if (view.clearFlags == CameraClearFlags::SolidColor || view.clearFlags == CameraClearFlags::Skybox) {
        clearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (view.clearFlags == CameraClearFlags::Depth) {
        clearBits = GL_DEPTH_BUFFER_BIT;
    }
    if (clearBits) {
        // glClear ignores the viewport, so without a scissor it would wipe the whole target,
        // including the parts of other views.
        glEnable(GL_SCISSOR_TEST);
        glScissor(sx, sy, sw, sh);
        glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
        glDepthMask(GL_TRUE);
        glClear(clearBits);
        glDisable(GL_SCISSOR_TEST);
    }
    if (scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(sx, sy, sw, sh);
    }

    // Lights: directional ones first (brightest first), then the others nearest first.
    std::vector<const LightData*> chosen;
    // Lights without intensity are dropped before sorting, so they do not use up one of the
    // limited slots.
    for (const LightData& l : lights)
        if (l.intensity > 0.0f) chosen.push_back(&l);
    // With ten lit lights of which two are directional, both of those and the six nearest others
    // are kept. The stable sort leaves ties in the caller's order.
    std::stable_sort(chosen.begin(), chosen.end(), [&](const LightData* a, const LightData* b) {
        const bool ad = a->type == LightType::Directional, bd = b->type == LightType::Directional;
        if (ad != bd) return ad;
        if (ad) return a->intensity > b->intensity;
        return glm::distance(a->position, view.position) < glm::distance(b->position, view.position);
    });
    if (chosen.size() > size_t(kMaxLights)) chosen.resize(size_t(kMaxLights));
    glm::vec4 lightPosition[kMaxLights]{}, lightColor[kMaxLights]{}, lightParams[kMaxLights]{};
    glm::vec3 lightSpot[kMaxLights]{};
    for (size_t i = 0; i < chosen.size(); ++i) {
        const LightData& l = *chosen[i];
        // Normalising a zero vector would give NaN, so a light without a direction points along
        // +z.
        const glm::vec3 dir = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : glm::vec3(0, 0, 1);
        if (l.type == LightType::Directional) {
            // The w component tells the kinds apart: with 0, xyz is the direction towards the
            // light; with 1, it is a position.
            lightPosition[i] = glm::vec4(-dir, 0.0f);
        } else {
            lightPosition[i] = glm::vec4(l.position, 1.0f);
        }
        lightColor[i] = glm::vec4(l.color.r, l.color.g, l.color.b, 1.0f) * l.intensity;
        // No cosine is below -1, so with these limits any direction counts as inside the cone.
        // Inner stays above outer, as it does for a spot.
        float cosInner = -2.0f, cosOuter = -3.0f;  // a point light shines all round
        if (l.type == LightType::Spot) {
            // The angle is the full cone, hence the half. A 60 degree spot ends at 30 degrees
            // (cosine 0.866) and is at full strength up to 24 degrees (0.914).
            const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
            cosOuter = std::cos(half);
            cosInner = std::cos(half * 0.8f);
        }
        lightParams[i] = glm::vec4(std::max(l.range, 1e-4f), cosInner, cosOuter, 0.0f);
        lightSpot[i] = dir;
    }

    const glm::mat4 vp = view.projection * view.view;
    const auto planes = FrustumPlanes(vp);
    // The third row of the view matrix is the view's z axis in world space. The sort below counts
    // on that axis pointing away from the viewer, so that a larger depth means farther.
    const glm::vec3 forward = glm::normalize(glm::vec3(glm::row(view.view, 2)));

    // Sort keys gathered once per item, so that the comparisons do not have to ask the materials
    // again.
    struct Entry {
        const DrawItem* item;
        int queue;
        float depth;
        const Shader* shader;
    };
    std::vector<Entry> entries;
    entries.reserve(items.size());
    for (const DrawItem& item : items) {
        if (!item.mesh || !item.material || item.mesh->vertexCount() == 0) continue;
        glm::vec3 c, e;
        WorldBox(item.mesh->bounds(), item.matrix, c, e);
        if (!BoxVisible(planes, c, e)) {
            ++stats_.culled;
            continue;
        }
        // Depth is measured to the centre of the world box, not to the item's origin.
        entries.push_back({&item, item.material->renderQueue(), glm::dot(c - view.position, forward),
                           item.material->shader().get()});
    }
    // Queues go in ascending order. Below kTransparent, items are grouped by shader to save
    // program switches, and run near to far only within a shader, so that hidden pixels fail the
    // depth test early. From kTransparent on, depth alone decides, since blending needs the
    // farthest first: depths 2, 9, 5 draw as 9, 5, 2.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.queue < RenderQueue::kTransparent) {
            if (a.shader != b.shader) return a.shader < b.shader;
            return a.depth < b.depth;
        }
        return a.depth > b.depth;
    });

    static const int kCull = Shader::PropertyToID("_Cull");
    const float time = time_;
    const detail::ShaderProgram* current = nullptr;
    // Uniform values stay with their program, so the camera and light values are set once per
    // program and call. When transparent items alternate between programs A, B, A, the second
    // switch to A only rebinds it.
    std::vector<const detail::ShaderProgram*> viewSet;
    for (const Entry& e : entries) {
        const DrawItem& item = *e.item;
        const Shader& shader = *e.shader;
        const detail::ShaderProgram* program = detail::ShaderProgram::Get(shader);
        if (!program) continue;
        if (program != current) {
            glUseProgram(program->program);
            current = program;
            if (std::find(viewSet.begin(), viewSet.end(), program) == viewSet.end()) {
                viewSet.push_back(program);
                auto mat4 = [](int loc, const glm::mat4& v) {
                    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(v));
                };
                mat4(program->matrixV, view.view);
                mat4(program->matrixP, view.projection);
                mat4(program->matrixVP, vp);
                if (program->cameraPosition >= 0)
                    glUniform3fv(program->cameraPosition, 1, glm::value_ptr(view.position));
                if (program->time >= 0)
                    glUniform4f(program->time, time, time / 20.0f, std::sin(time), std::cos(time));
                // The size of this view's viewport in pixels, not that of the whole target.
                if (program->screenSize >= 0) glUniform2f(program->screenSize, float(vw), float(vh));
                if (program->ambient >= 0) glUniform3f(program->ambient, view.ambient.r, view.ambient.g, view.ambient.b);
                if (program->frameCount >= 0) glUniform1i(program->frameCount, frameCount_);
                if (program->lightCount >= 0) glUniform1i(program->lightCount, int(chosen.size()));
                if (program->lightPosition >= 0)
                    glUniform4fv(program->lightPosition, kMaxLights, glm::value_ptr(lightPosition[0]));
                if (program->lightColor >= 0)
                    glUniform4fv(program->lightColor, kMaxLights, glm::value_ptr(lightColor[0]));
                if (program->lightParams >= 0)
                    glUniform4fv(program->lightParams, kMaxLights, glm::value_ptr(lightParams[0]));
                if (program->lightSpotDirection >= 0)
                    glUniform3fv(program->lightSpotDirection, kMaxLights, glm::value_ptr(lightSpot[0]));
            }
        }
        const glm::mat3 linear(item.matrix);
        // A negative determinant means an odd number of flipped axes, which reverses the
        // triangles' winding: scale (-1, 1, 1) is mirrored, (-1, -1, 1) is not.
        const bool mirrored = glm::determinant(linear) < 0.0f;
        int cullOverride = -1;
        // A material can override the shader's culling with a float, which is cut to a whole
        // number and held to 0..2 before it is used as a CullMode. A value of another type is
        // ignored.
        if (const MaterialValue* v = item.material->Find(kCull)) {
            if (auto* f = std::get_if<float>(v)) cullOverride = std::clamp(int(*f), 0, 2);
        }
        m.ApplyState(shader.state(), cullOverride, mirrored);
        program->ApplyMaterial(item.material, shader);
        if (program->objectToWorld >= 0)
            glUniformMatrix4fv(program->objectToWorld, 1, GL_FALSE, glm::value_ptr(item.matrix));
        if (program->worldToObject >= 0)
            glUniformMatrix4fv(program->worldToObject, 1, GL_FALSE, glm::value_ptr(glm::inverse(item.matrix)));
        if (program->normalToWorld >= 0) {
            // Normals need the inverse transpose to stay at right angles to a stretched surface:
            // under scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0).
            const glm::mat3 n = glm::inverseTranspose(linear);
            glUniformMatrix3fv(program->normalToWorld, 1, GL_FALSE, glm::value_ptr(n));
        }
        if (!detail::MeshGpu::Bind(*item.mesh)) continue;
        const int tris = detail::MeshGpu::Draw(*item.mesh, item.subMesh, shader.instances());
        // Only draws that produced triangles are counted.
        if (tris > 0) {
            ++stats_.drawCalls;
            stats_.triangles += tris;
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    // The calls just above bypassed the cache. Without this reset it could still say that blending
    // is on, and the next blended draw would skip enabling it.
    m.ResetStateCache();
    glBindFramebuffer(GL_FRAMEBUFFER, m.screenFramebuffer);
    glViewport(0, 0, width_, height_);
    gl::CheckError("RenderSystem::DrawView");
}

void RenderSystem::Finish() { glFinish(); }

// Makes a texture of the screen's size and lets the other overload fill it.
std::shared_ptr<Texture2D> RenderSystem::CaptureScreen() {
    auto texture = std::make_shared<Texture2D>(width_, height_, TextureFormat::RGBA32, false);
    CaptureScreen(*texture);
    return texture;
}

// ReadPixels reads from the active render texture, so that is unset for the read to come from the
// screen, and put back afterwards. The shared pointer keeps it alive in between.
void RenderSystem::CaptureScreen(Texture2D& into) {
    if (into.width() != width_ || into.height() != height_) into.Reinitialize(width_, height_);
    std::shared_ptr<RenderTexture> active = RenderTexture::active();
    RenderTexture::SetActive(nullptr);
    into.ReadPixels({0, 0, width_, height_}, 0, 0);
    into.Apply(false);
    RenderTexture::SetActive(std::move(active));
}

}  // namespace tb
