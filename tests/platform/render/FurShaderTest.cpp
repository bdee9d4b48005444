#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "platform/render/Device.h"
#include "platform/render/GraphicsBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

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

}  // namespace
}  // namespace tb
