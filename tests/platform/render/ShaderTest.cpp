#include "platform/render/Shader.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace tb {
namespace {

const char* const kBuiltins[] = {"Toy/Lit",      "Toy/Unlit",           "Toy/Transparent", "Toy/UnlitTransparent",
                                 "Toy/Particle", "Toy/ParticleAdditive", "Toy/Decal",       "Toy/Marker",
                                 "Toy/Manipulation", "Toy/Fur"};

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

// A finely divided square of side 2 in the z = 0 plane facing -z, seen by a
// camera at (0, 0, -3) that fills a 64 x 64 target with it.
class ShaderEffectTest : public RenderTest {
protected:
    std::shared_ptr<Mesh> square = std::make_shared<Mesh>("grid");
    std::shared_ptr<RenderTexture> target;
    void SetUp() override {
        RenderTest::SetUp();
        if (!renderer) return;
        const int n = 16;
        std::vector<glm::vec3> v;
        std::vector<int> t;
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x) v.push_back({-1 + 2.0f * x / n, -1 + 2.0f * y / n, 0});
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int a = y * (n + 1) + x, b = a + n + 1;
                t.insert(t.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        square->SetVertices(v);
        square->SetTriangles(t);
        square->RecalculateNormals();
        square->RecalculateBounds();
        target = RenderTexture::GetTemporary(64, 64, 24);
    }
    void TearDown() override { RenderTexture::ReleaseTemporary(target); }
    // Draws the items and reads the target back.
    std::unique_ptr<Texture2D> Draw(std::vector<DrawItem> items) {
        RenderView view;
        view.position = {0, 0, -3};
        view.view = ViewMatrix(view.position, glm::quat(1, 0, 0, 0));
        view.projection = PerspectiveProjection(2 * glm::degrees(std::atan(1.0f / 3.0f)), 1, 0.3f, 10);
        view.target = target;
        view.clearColor = Color::Clear();
        view.ambient = Color::White();  // lit shaders show their colour as it is
        renderer->DrawView(view, items, {});
        auto out = std::make_unique<Texture2D>(64, 64);
        RenderTexture::SetActive(target);
        out->ReadPixels({0, 0, 64, 64}, 0, 0);
        RenderTexture::SetActive(nullptr);
        return out;
    }
};

TEST_F(ShaderEffectTest, DecalCoversItsFootprintAroundTheTouchPoint) {
    Material base("Toy/Unlit");
    base.SetColor(Color::Blue());
    Material decal("Toy/Decal");
    decal.SetColor(Color::Red());
    decal.SetFloat("_DecalSize", 1.0f);
    decal.SetVector("_MousePosition", {0.5f, 0, 0, 0});
    // Rows: tangent, binormal, the surface normal (facing the camera).
    glm::mat4 frame(1.0f);
    frame = glm::row(frame, 2, glm::vec4(0, 0, -1, 0));
    frame = glm::row(frame, 0, glm::vec4(-1, 0, 0, 0));
    decal.SetMatrix("_NormalMatrix", frame);
    decal.SetFloat("_DecalPower", 1.0f);
    auto shot = Draw({{square.get(), 0, glm::mat4(1.0f), &base}, {square.get(), 0, glm::mat4(1.0f), &decal}});
    EXPECT_EQ(shot->GetPixel32(48, 32), Color32(255, 0, 0, 255));  // at x = 0.5
    EXPECT_EQ(shot->GetPixel32(8, 32), Color32(0, 0, 255, 255));   // at x = -0.75: outside
    EXPECT_EQ(shot->GetPixel32(48, 60), Color32(0, 0, 255, 255));  // at y = 0.875: outside

    decal.SetFloat("_DecalPower", 0.0f);  // fading in: drawn, but not seen
    shot = Draw({{square.get(), 0, glm::mat4(1.0f), &base}, {square.get(), 0, glm::mat4(1.0f), &decal}});
    EXPECT_EQ(shot->GetPixel32(48, 32), Color32(0, 0, 255, 255));
}

// A full dent sinks the surface under the finger below the point it touched:
// half a size of reach misses it, a deeper slab shows the mark there.
TEST_F(ShaderEffectTest, DecalDepthReachesASunkenSurface) {
    Material base("Toy/Unlit");
    base.SetColor(Color::Blue());
    Material decal("Toy/Decal");
    decal.SetColor(Color::Red());
    decal.SetFloat("_DecalSize", 0.5f);
    decal.SetVector("_MousePosition", {0, 0, -0.4f, 0});  // 0.4 in front of the drawn surface
    glm::mat4 frame(1.0f);
    frame = glm::row(frame, 2, glm::vec4(0, 0, -1, 0));
    frame = glm::row(frame, 0, glm::vec4(-1, 0, 0, 0));
    decal.SetMatrix("_NormalMatrix", frame);
    auto shot = Draw({{square.get(), 0, glm::mat4(1.0f), &base}, {square.get(), 0, glm::mat4(1.0f), &decal}});
    EXPECT_EQ(shot->GetPixel32(32, 32), Color32(0, 0, 255, 255));
    decal.SetFloat("_DecalDepth", 0.45f);
    shot = Draw({{square.get(), 0, glm::mat4(1.0f), &base}, {square.get(), 0, glm::mat4(1.0f), &decal}});
    EXPECT_EQ(shot->GetPixel32(32, 32), Color32(255, 0, 0, 255));
}

// Skipping the far parts of the mesh (its edges here are 0.125 long) must
// not change a single pixel.
TEST_F(ShaderEffectTest, DecalReachLeavesThePictureAsItWas) {
    Material base("Toy/Unlit");
    base.SetColor(Color::Blue());
    Material decal("Toy/Decal");
    decal.SetColor(Color::Red());
    decal.SetFloat("_DecalSize", 0.6f);
    decal.SetVector("_MousePosition", {0.3f, -0.2f, 0, 0});
    glm::mat4 frame(1.0f);
    frame = glm::row(frame, 2, glm::vec4(0, 0, -1, 0));
    frame = glm::row(frame, 0, glm::vec4(-1, 0, 0, 0));
    decal.SetMatrix("_NormalMatrix", frame);
    auto whole = Draw({{square.get(), 0, glm::mat4(1.0f), &base}, {square.get(), 0, glm::mat4(1.0f), &decal}});
    decal.SetFloat("_DecalReach", 0.2f);
    auto near = Draw({{square.get(), 0, glm::mat4(1.0f), &base}, {square.get(), 0, glm::mat4(1.0f), &decal}});
    EXPECT_EQ(whole->GetPixel32(44, 26), Color32(255, 0, 0, 255));  // the mark is there
    EXPECT_EQ(near->GetPixels32(), whole->GetPixels32());
}

TEST_F(ShaderEffectTest, MarkerIsASpotAroundItsPosition) {
    Material marker("Toy/Marker");
    marker.SetColor(Color(0, 1, 0, 1));
    marker.SetVector("_Position", {-0.5f, 0.5f, 0, 0});
    marker.SetVector("_Normal", {0, 0, -1, 0});
    marker.SetFloat("_DecalSize", 0.5f);
    auto shot = Draw({{square.get(), 0, glm::mat4(1.0f), &marker}});
    EXPECT_GT(shot->GetPixel32(16, 48).a, 200);
    EXPECT_EQ(shot->GetPixel32(16, 48).r, 0);
    EXPECT_EQ(shot->GetPixel32(48, 16).a, 0);
    marker.SetVector("_Normal", {0, 0, 1, 0});  // pressing from behind: this side shows nothing
    shot = Draw({{square.get(), 0, glm::mat4(1.0f), &marker}});
    EXPECT_EQ(shot->GetPixel32(16, 48).a, 0);
}

TEST_F(ShaderEffectTest, ManipulationMovesOnlyTheSurfaceNearTheAnchor) {
    Material m("Toy/Manipulation");
    m.SetFloat("_SpecularStrength", 0.0f);
    m.SetVector("_AnchorPosition", {0.5f, 0.5f, 0, 0});
    m.SetFloat("_Radius", 0.6f);
    m.SetFloat("_Hardness", 0.5f);
    // A small lamp in front of the anchor lights only what comes close to it.
    LightData lamp;
    lamp.type = LightType::Point;
    lamp.position = {0.5f, 0.5f, -1.2f};
    lamp.range = 0.6f;
    auto draw = [&] {
        RenderView view;
        view.position = {0, 0, -3};
        view.view = ViewMatrix(view.position, glm::quat(1, 0, 0, 0));
        view.projection = PerspectiveProjection(2 * glm::degrees(std::atan(1.0f / 3.0f)), 1, 0.3f, 10);
        view.target = target;
        view.clearColor = Color::Clear();
        view.ambient = Color::Black();
        DrawItem item{square.get(), 0, glm::mat4(1.0f), &m};
        renderer->DrawView(view, std::span(&item, 1), std::span(&lamp, 1));
        auto out = std::make_unique<Texture2D>(64, 64);
        RenderTexture::SetActive(target);
        out->ReadPixels({0, 0, 64, 64}, 0, 0);
        RenderTexture::SetActive(nullptr);
        return out;
    };
    auto still = draw();
    EXPECT_EQ(still->GetPixel32(48, 48).r, 0);  // the surface is out of the lamp's reach
    EXPECT_EQ(still->GetPixel32(56, 56).r, 0);
    // Pulled a unit towards the camera around the anchor: that part reaches the light.
    m.SetMatrix("_TransformationMatrix", glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -1)));
    auto pulled = draw();
    EXPECT_GT(pulled->GetPixel32(56, 56).r, 150);  // right under the lamp, 0.2 from it
    EXPECT_EQ(pulled->GetPixel32(12, 12), still->GetPixel32(12, 12));  // far from the anchor: unchanged
}

}  // namespace
}  // namespace tb
