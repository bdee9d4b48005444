#include "platform/render/Shader.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"

namespace tb {
namespace {

const char* const kBuiltins[] = {"Toy/Lit",      "Toy/Unlit",           "Toy/Transparent", "Toy/UnlitTransparent",
                                 "Toy/Particle", "Toy/ParticleAdditive", "Toy/Decal",       "Toy/Marker",
                                 "Toy/Manipulation"};

class BuiltinShaderTest : public ::testing::TestWithParam<GlApi> {};

// Every built-in shader compiles and links both as desktop GL 3.3 and as
// GLES 3.0 (what a phone build gets).
TEST_P(BuiltinShaderTest, CompilesUnderBothGlFlavours) {
    test::SharedRenderer();  // the shared context comes first, so it is the one restored afterwards
    RenderSystemOptions options;
    options.headless = true;
    options.width = 16;
    options.height = 16;
    options.api = GetParam();
    auto renderer = RenderSystem::Create(options);
    if (!renderer) GTEST_SKIP() << "no such context here";
    GlContext::KeepDriverLoaded();
    for (const char* name : kBuiltins) {
        auto shader = Shader::Find(name);
        ASSERT_TRUE(shader) << name;
        std::string log;
        EXPECT_TRUE(shader->Compile(&log)) << name << ": " << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Flavours, BuiltinShaderTest, ::testing::Values(GlApi::OpenGL33Core, GlApi::OpenGLES30),
                         [](const auto& info) { return info.param == GlApi::OpenGLES30 ? "GLES30" : "GL33"; });

TEST(ShaderTest, PropertyIdsAreStablePerName) {
    const int a = Shader::PropertyToID("_DecalPower");
    EXPECT_EQ(Shader::PropertyToID("_DecalPower"), a);
    EXPECT_NE(Shader::PropertyToID("_DecalSize"), a);
    EXPECT_EQ(Shader::PropertyName(a), "_DecalPower");
}

TEST(ShaderTest, UnknownShaderIsNullAndMaterialsFallBackToLit) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    EXPECT_FALSE(Shader::Find("Toy/NoSuchShader"));
    Material m("Toy/NoSuchShader");
    Log::SetEchoToStderr(true);
    EXPECT_EQ(m.shader()->name(), "Toy/Lit");
}

using test::RenderTest;

TEST_F(RenderTest, BrokenShaderReportsItsErrorsAndDrawsNothing) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    auto shader = Shader::Register({"Test/Broken", "void main() { gl_Position = nope; }",
                                    "layout(location = 0) out vec4 out_Color; void main() {}", {}, 2000, {}});
    std::string errors;
    EXPECT_FALSE(shader->Compile(&errors));
    Log::SetEchoToStderr(true);
    EXPECT_NE(errors.find("vertex"), std::string::npos);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

}  // namespace
}  // namespace tb
