/*
 * Makes one headless renderer on first request and hands the same one to every caller. It is kept
 * in a GoogleTest environment, whose TearDown destroys it.
 */
#include "RenderTestSupport.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

namespace tb::test {
namespace {

// Lives for the whole test program; destroyed after every test has run.
class RendererEnvironment : public ::testing::Environment {
public:
    void TearDown() override { renderer.reset(); }
    std::unique_ptr<RenderSystem> renderer;
    bool tried = false;
};

RendererEnvironment* Environment() {
    static RendererEnvironment* env =
        static_cast<RendererEnvironment*>(::testing::AddGlobalTestEnvironment(new RendererEnvironment));
    // GoogleTest owns the registered environment, so nothing here deletes it.
    return env;
}

}  // namespace

GlApi SharedRendererApi() {
    const char* api = std::getenv("TB_TEST_GL_API");
    return api && std::strcmp(api, "gles") == 0 ? GlApi::OpenGLES30 : GlApi::OpenGL33Core;
}

RenderSystem* SharedRenderer() {
    RendererEnvironment* env = Environment();
    if (!env->tried) {
        // Set before the attempt, so a failed creation is remembered and later calls return null
        // at once instead of trying again.
        env->tried = true;
        // Echo is off only while the context is made, so a machine without one does not fill
        // stderr.
        Log::SetEchoToStderr(false);
        RenderSystemOptions options;
        options.headless = true;
        options.width = 256;
        options.height = 256;
        options.api = SharedRendererApi();
        env->renderer = RenderSystem::Create(options);
        Log::SetEchoToStderr(true);
        GlContext::KeepDriverLoaded();
    }
    return env->renderer.get();
}

}  // namespace tb::test
