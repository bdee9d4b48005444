/*
 * Checks what creating a windowed renderer gives, once where no GL context can be made and once
 * where SDL's offscreen driver may supply one. Both tests ask for the shared renderer first, then
 * replace SDL_VIDEODRIVER for their own scope, so the choice holds while RenderSystem::Create runs
 * and the old value comes back at the end. The echo to stderr is off only around Create, where a
 * failure is an expected result.
 */
#include "platform/render/GlContext.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv runs, since setenv may invalidate the pointer from
        // getenv. had_ tells a variable that was set but empty from one that was not set.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Not a copy: the name must outlive the object, as string literals do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(GlContextTest, NoContextMeansOneErrorLineAndNoRenderer) {
    test::SharedRenderer();
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");  // a video driver without any GL
    LogCapture log;
    Log::SetEchoToStderr(false);
    RenderSystemOptions options;
    options.headless = false;
    auto renderer = RenderSystem::Create(options);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(renderer, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // reason in the brackets open.
    EXPECT_EQ(log.Lines()[0].text.rfind("Renderer: no OpenGL context could be made (", 0), 0u) << log.Lines()[0].text;
    EXPECT_EQ(kExitCodeNoGraphics, 3);
}

// The windowed path (SDL window, blit to it, swap) on SDL's offscreen video
// driver, which needs no display.
TEST(GlContextTest, WindowedRendererDrawsAndPresents) {
    test::SharedRenderer();
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    Log::SetEchoToStderr(false);
    RenderSystemOptions options;
    options.headless = false;
    options.width = 90;
    options.height = 160;
    options.api = test::SharedRendererApi();
    auto renderer = RenderSystem::Create(options);
    Log::SetEchoToStderr(true);
    if (!renderer) GTEST_SKIP() << "SDL's offscreen driver has no GL here";
    GlContext::KeepDriverLoaded();
    EXPECT_FALSE(renderer->headless());
    EXPECT_NE(renderer->context().NativeWindow(), nullptr);
    renderer->BeginFrame();
    EXPECT_EQ(renderer->width(), 90);
    EXPECT_EQ(renderer->height(), 160);
    renderer->overlay().DrawRect({0, 0, 45, 160}, Color::Green());
    renderer->DrawOverlay();
    auto shot = renderer->CaptureScreen();
    renderer->EndFrame();
    // The rectangle covers x from 0 to 45 of 90, so x = 10 lies in the green half and x = 80 where
    // nothing was drawn, which must read as opaque black.
    EXPECT_EQ(shot->GetPixel32(10, 80), Color32(0, 255, 0, 255));
    EXPECT_EQ(shot->GetPixel32(80, 80), Color32(0, 0, 0, 255));
}

}  // namespace
}  // namespace tb
