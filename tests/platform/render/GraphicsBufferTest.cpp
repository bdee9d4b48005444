/*
 * Checks that a buffer gives back the records put into it, refuses bad requests with a log line,
 * and can be written by a shader during a draw. The first two tests use the buffer alone, through
 * SetData and GetData. The last one sends a triangle through the renderer with the buffer set both
 * on the material and as a random write target, then reads the shader's result back.
 */
#include "platform/render/GraphicsBuffer.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"

namespace tb {
namespace {

struct Record {
    float values[10];
};
static_assert(sizeof(Record) == 40);

TEST(GraphicsBufferTest, HoldsCountRecordsOfStrideBytes) {
    GraphicsBuffer b(GraphicsBufferTarget::Structured, 6, 40);
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(b.count(), 6);
    EXPECT_EQ(b.stride(), 40);
    Record in[2] = {};
    in[0].values[0] = 1.5f;
    in[1].values[9] = -2.0f;
    // The second argument is a start counted in records, not bytes: in[0] lands in record 3 and
    // in[1] in record 4, where the checks below look for them.
    b.SetData(std::span<const Record>(in), 3);
    Record out[6] = {};
    b.GetData(std::span<Record>(out));
    EXPECT_EQ(out[3].values[0], 1.5f);
    EXPECT_EQ(out[4].values[9], -2.0f);
    // Nothing wrote record 0, so it must still read as zero.
    EXPECT_EQ(out[0].values[0], 0.0f);
}

TEST(GraphicsBufferTest, BadSizesAndReleasedBuffersAreRefused) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    // The three log lines counted at the end stand for this zero count, the write of three records
    // into two, and the write after Release.
    GraphicsBuffer empty(GraphicsBufferTarget::Structured, 0, 40);
    EXPECT_FALSE(empty.IsValid());
    GraphicsBuffer b(GraphicsBufferTarget::Structured, 2, 40);
    Record three[3] = {};
    b.SetData(std::span<const Record>(three));  // one past the end: dropped
    b.Release();
    EXPECT_FALSE(b.IsValid());
    b.SetData(std::span<const Record>(three, 1));
    Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Lines().size(), 3u);
}

using test::RenderTest;

// A shader that writes into the material's "_Buffer" the way a fur shader
// keeps per-vertex state: the buffer's contents come back through GetData.
TEST_F(RenderTest, ShadersWriteIntoAMaterialsBuffer) {
    auto shader = Shader::Register(
        {"Test/BufferWriter",
         "#extension GL_ARB_shader_storage_buffer_object : require\n"
         "layout(location = 0) in vec3 in_Position;\n"
         "uniform mat4 tb_ObjectToWorld; uniform mat4 tb_MatrixVP;\n"
         "void main() { gl_Position = tb_MatrixVP * (tb_ObjectToWorld * vec4(in_Position, 1.0)); }\n",
         "#extension GL_ARB_shader_storage_buffer_object : require\n"
         "layout(std430, binding = 1) buffer _Buffer { float values[]; };\n"
         "layout(location = 0) out vec4 out_Color;\n"
         "void main() { values[3] = 42.0; out_Color = vec4(1.0); }\n",
         {}, RenderQueue::kGeometry, {}});
    std::string log;
    if (!shader->Compile(&log)) GTEST_SKIP() << "no storage buffers in this GL: " << log;
    // Four records of four bytes, one float each, so values[3] in the shader is the last record.
    auto buffer = std::make_shared<GraphicsBuffer>(GraphicsBufferTarget::Structured, 4, 4);
    // Slot 1 is the number the fragment shader names in its binding.
    Graphics::SetRandomWriteTarget(1, buffer, true);
    EXPECT_EQ(Graphics::RandomWriteTarget(1), buffer);
    Material m(shader);
    m.SetBuffer("_Buffer", buffer);
    Mesh tri;
    // The write happens in the fragment shader, so the triangle must cover at least one pixel. It
    // lies at z = 0, three units in front of the camera and between the near and far planes.
    const glm::vec3 v[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    tri.SetVertices(v);
    const int t[] = {0, 1, 2};
    tri.SetTriangles(t);
    tri.RecalculateBounds();
    RenderView view;
    view.position = {0, 0, -3};
    view.view = ViewMatrix(view.position, glm::quat(1, 0, 0, 0));
    view.projection = PerspectiveProjection(60, 1, 0.3f, 10);
    view.target = RenderTexture::GetTemporary(16, 16, 24);
    DrawItem item{&tri, 0, glm::mat4(1.0f), &m};
    renderer->DrawView(view, std::span(&item, 1), {});
    float out[4] = {};
    buffer->GetData(std::span<float>(out));
    EXPECT_EQ(out[3], 42.0f);
    EXPECT_EQ(out[0], 0.0f);
    // The slots are set through static calls and would outlast this test, so they are emptied
    // here.
    Graphics::ClearRandomWriteTargets();
    EXPECT_EQ(Graphics::RandomWriteTarget(1), nullptr);
    RenderTexture::ReleaseTemporary(view.target);
}

}  // namespace
}  // namespace tb
