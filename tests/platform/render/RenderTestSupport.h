#pragma once
// A headless renderer shared by the tests of one program, made on first use.
// Mesa's driver libraries are kept loaded so that LeakSanitizer can name them.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/RenderSystem.h"

namespace tb::test {

// The shared headless renderer (256 x 256 frame), or null when no context
// could be made on this machine. It speaks desktop GL, or OpenGL ES 3.0 when
// TB_TEST_GL_API=gles: the same tests then prove the phone's path.
RenderSystem* SharedRenderer();
GlApi SharedRendererApi();

// Fixture for tests that need GL: skips when no context can be made.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SharedRenderer();
        const bool gles = SharedRendererApi() == GlApi::OpenGLES30;
        if (!renderer) GTEST_SKIP() << "no headless " << (gles ? "OpenGL ES 3.0" : "GL") << " context on this machine";
        renderer->SetFrameSize(256, 256);
        renderer->BeginFrame();
    }
    RenderSystem* renderer = nullptr;
};

}  // namespace tb::test
