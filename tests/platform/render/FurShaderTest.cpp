#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/render/Device.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

using test::RenderTest;

struct FurRecord {
    float v[10];
    bool operator==(const FurRecord&) const = default;
};
static_assert(sizeof(FurRecord) == 40);

// The fur's state buffer while its ball moves and after it stops: the tips
// trail (the records change from frame to frame), then settle (they stop
// changing), and shading a vertex twice in a frame stores one value.
TEST_F(RenderTest, FurTipsTrailTheMotionThenSettle) {
    if (!detail::Caps().storageBuffers || detail::Caps().gles) GTEST_SKIP() << "no storage buffers in this GL";
    auto shader = Shader::Find("Toy/Fur");
    ASSERT_TRUE(shader);
    Mesh quad;
    const glm::vec3 v[] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    const glm::vec3 n[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    quad.SetVertices(v);
    quad.SetNormals(n);
    const int t[] = {0, 1, 2, 0, 2, 3};  // vertices 0 and 2 are shaded twice
    quad.SetTriangles(t);
    quad.RecalculateBounds();
    const int count = quad.vertexCount();
    auto buffer = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, 2 * count, 40);
    Material m(shader);
    m.SetBuffer("_Buffer", buffer);

    RenderView view;
    view.position = {0, 0, -3};
    view.view = ViewMatrix(view.position, glm::quat(1, 0, 0, 0));
    view.projection = PerspectiveProjection(60, 1, 0.3f, 10);
    view.target = RenderTexture::GetTemporary(16, 16, 24);
    std::vector<FurRecord> before(size_t(2 * count)), after(before.size());
    auto frame = [&](float x) {
        renderer->BeginFrame();
        DrawItem item{&quad, 0, glm::translate(glm::mat4(1.0f), glm::vec3(x, 0, 0)), &m};
        renderer->DrawView(view, std::span(&item, 1), {});
    };
    float x = 0;
    for (int f = 0; f < 4; ++f) frame(x += 0.1f);
    buffer->GetData(std::span<FurRecord>(before));
    frame(x += 0.1f);
    frame(x += 0.1f);
    buffer->GetData(std::span<FurRecord>(after));
    EXPECT_NE(before, after) << "moving fur must change its records";
    // Each written record: tip set, flag 1; the tip lags behind its rest place.
    const int parity = renderer->frameCount() % 2;
    const float* rec = after[size_t(parity * count)].v;
    EXPECT_EQ(rec[3], 1.0f);
    EXPECT_LT(rec[0], rec[4]);

    for (int f = 0; f < 400; ++f) frame(x);
    buffer->GetData(std::span<FurRecord>(before));
    frame(x);
    frame(x);
    buffer->GetData(std::span<FurRecord>(after));
    EXPECT_EQ(before, after) << "still fur must settle";
    for (int i = 0; i < count; ++i) {
        const float* r = after[size_t(i)].v;
        EXPECT_NEAR(r[0], r[4], 1e-5f);
        EXPECT_NEAR(r[2], r[6], 1e-5f);
    }
    RenderTexture::ReleaseTemporary(view.target);
}

// A ball `radius` round, its UVs running once round (U) and pole to pole (V).
Mesh Ball(float radius, int segments, int rings) {
    std::vector<glm::vec3> v, n;
    std::vector<glm::vec2> uv;
    std::vector<int> t;
    const float pi = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float theta = pi * float(r) / float(rings), phi = 2 * pi * float(s) / float(segments);
            const glm::vec3 p(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            v.push_back(p * radius);
            n.push_back(p);
            uv.push_back({float(s) / float(segments), 1.f - float(r) / float(rings)});
        }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            t.insert(t.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    Mesh ball;
    ball.SetVertices(v);
    ball.SetNormals(n);
    ball.SetUVs(uv);
    ball.SetTriangles(t);
    ball.RecalculateBounds();
    return ball;
}

// A ball of fur against a clear background, with no buffer (as where shaders
// cannot write them): the fur is shells, many copies of the ball in one draw,
// cut into strands, so the band between the skin and the tips is part fur,
// part background, where a single shell would show all of one or the other;
// the skin within is whole.
TEST_F(RenderTest, FurIsShellsCutIntoStrandsWhereverItIsDrawn) {
    auto shader = Shader::Find("Toy/Fur");
    ASSERT_TRUE(shader);
    ASSERT_GT(shader->instances(), 1);
    constexpr float kRadius = 0.5f, kFur = 0.25f, kDistance = 3.f, kFov = 40.f;
    constexpr int kSize = 256;
    Mesh ball = Ball(kRadius, 48, 24);
    Material m(shader);
    m.SetFloat("_FurLength", kFur);
    RenderView view;
    view.position = {0, 0, -kDistance};
    view.view = ViewMatrix(view.position, glm::quat(1, 0, 0, 0));
    view.projection = PerspectiveProjection(kFov, 1, 0.3f, 10);
    view.clearColor = Color::Clear();
    view.target = RenderTexture::GetTemporary(kSize, kSize, 24);
    renderer->BeginFrame();
    DrawItem item{&ball, 0, glm::mat4(1.0f), &m};
    renderer->DrawView(view, std::span(&item, 1), {});
    EXPECT_EQ(renderer->stats().triangles, shader->instances() * int(ball.GetAllTriangles().size() / 3));

    Texture2D shot(kSize, kSize);
    RenderTexture::SetActive(view.target);
    shot.ReadPixels({0, 0, kSize, kSize}, 0, 0);
    RenderTexture::SetActive(nullptr);
    // A sphere's outline seen from the camera, in pixels from the middle.
    auto outline = [&](float r) {
        const float angle = std::asin(r / kDistance);
        return std::tan(angle) / std::tan(glm::radians(kFov * 0.5f)) * kSize * 0.5f;
    };
    const float skin = outline(kRadius), tips = outline(kRadius + kFur);
    int skinPixels = 0, skinCovered = 0, bandPixels = 0, bandCovered = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(float(x) + 0.5f - kSize * 0.5f, float(y) + 0.5f - kSize * 0.5f);
            const bool covered = shot.GetPixel32(x, y).a > 0;
            if (d < 0.9f * skin) {
                ++skinPixels;
                skinCovered += covered;
            } else if (d > skin + 0.25f * (tips - skin) && d < skin + 0.6f * (tips - skin)) {
                ++bandPixels;
                bandCovered += covered;
            }
        }
    EXPECT_EQ(skinCovered, skinPixels);
    ASSERT_GT(bandPixels, 0);
    const float fur = float(bandCovered) / float(bandPixels);
    EXPECT_GT(fur, 0.1f) << "no strands stand out of the skin";
    EXPECT_LT(fur, 0.9f) << "the fur is a solid shell, not strands";
    RenderTexture::ReleaseTemporary(view.target);
}

}  // namespace
}  // namespace tb
