#include "platform/render/GraphicsBuffer.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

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
    b.SetData(std::span<const Record>(in), 3);
    Record out[6] = {};
    b.GetData(std::span<Record>(out));
    EXPECT_EQ(out[3].values[0], 1.5f);
    EXPECT_EQ(out[4].values[9], -2.0f);
    EXPECT_EQ(out[0].values[0], 0.0f);
}

TEST(GraphicsBufferTest, BadSizesAndReleasedBuffersAreRefused) {
    LogCapture log;
    Log::SetEchoToStderr(false);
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

}  // namespace
}  // namespace tb
