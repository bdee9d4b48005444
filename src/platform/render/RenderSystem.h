#pragma once
// RenderSystem: the renderer behind the game's cameras. It owns the GL
// context (window or headless), draws every frame into its own frame buffer
// ("the screen", width() x height() pixels), draws the 2D overlay over it,
// and shows it in the window. One render system is current at a time.
//
// Own it in main() or a test environment, never in static storage: its
// destructor still uses the renderer's process-wide state (the temporary
// render-texture pool) and the GL driver, which may be gone by the time
// static objects are destroyed.
//
// Sections: making one; the frame; the draw path; reading the screen back.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/GlContext.h"
#include "platform/render/RenderTypes.h"

namespace tb {

class Overlay2D;
class Texture2D;
class Shader;

// The exit code of a game that could not get any GL context.
inline constexpr int kExitCodeNoGraphics = 3;

struct RenderSystemOptions {
    bool headless = false;
    // Window size (windowed) or frame size in pixels (headless).
    int width = 540;
    int height = 1170;
    std::string title = "Toy Brew";
    GlApi api = GlApi::OpenGL33Core;
};

class RenderSystem {
public:
    // Opens the window or the headless context and makes this the current
    // render system. On failure logs one error line ("Renderer: ...") and
    // returns null; the game then exits with kExitCodeNoGraphics.
    static std::unique_ptr<RenderSystem> Create(const RenderSystemOptions& options);
    // The current render system, or null (logic tests run without one).
    static RenderSystem* Current();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    GlContext& context() { return *context_; }
    bool headless() const { return context_->IsHeadless(); }

    // ---- The frame ----
    // Size of the screen frame in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Headless: sets the frame size (a window follows its own size).
    void SetFrameSize(int width, int height);
    // Starts a frame: follows the window's size, clears the screen to black.
    void BeginFrame();
    // Runs the overlay drawers, then draws the overlay over the screen.
    void DrawOverlay();
    // Shows the frame in the window and ends it. Headless, it keeps GL from
    // queueing more than a few phone screens' worth of frames: now and then it
    // waits until GL has drawn the older ones.
    void EndFrame();
    Overlay2D& overlay() { return *overlay_; }
    // Code that draws on the overlay every frame (the user interface) adds a
    // drawer; drawers run in DrawOverlay by ascending order, then by age.
    int AddOverlayDrawer(std::function<void(Overlay2D&)> drawer, int order = 0);
    void RemoveOverlayDrawer(int id);
    // Counters of the frame so far (reset by BeginFrame).
    const RenderStats& stats() const { return stats_; }
    // Waits until GL has carried out everything asked of it so far (for
    // measuring: drawing itself may run behind the calls).
    void Finish();
    // Game time in seconds that shaders see (tb_Time).
    void SetTime(float seconds) { time_ = seconds; }
    // Frames begun so far (tb_FrameCount): shaders that keep per-vertex state
    // read last frame's half of their buffer and write this frame's by its parity.
    int frameCount() const { return frameCount_; }

    // ---- The draw path ----
    // Draws the items as the view sees them: clears as the view says, culls
    // items outside the view, draws opaque queues front to back and the
    // others back to front, lit by up to 8 lights (directional ones first,
    // then the nearest).
    void DrawView(const RenderView& view, std::span<const DrawItem> items, std::span<const LightData> lights);

    // ---- Reading the screen back ----
    // Copies the screen as it is now (after the overlay, once DrawOverlay has
    // run) into a texture of the screen's size.
    std::shared_ptr<Texture2D> CaptureScreen();
    // The same into an existing texture, which takes the screen's size.
    void CaptureScreen(Texture2D& into);

private:
    explicit RenderSystem(std::unique_ptr<GlContext> context);
    struct Impl;
    void EnsureScreenTarget();

    std::unique_ptr<GlContext> context_;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Overlay2D> overlay_;
    int width_ = 0;
    int height_ = 0;
    RenderStats stats_;
    float time_ = 0;
    int frameCount_ = 0;
    RenderSystem* previous_ = nullptr;
};

}  // namespace tb
