/*
 * Checks Texture2D's pixel access, its PNG and raw-byte conversions, and reading pixels back from
 * the screen. Gradient supplies the pictures that the PNG tests encode, decode and compare whole.
 * The last two tests use the rendering fixture and begin a frame before they read. Where a test
 * mutes the log's echo to stderr it must turn it on again itself, as the setting outlives the
 * test.
 */
#include "platform/render/Texture2D.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "RenderTestSupport.h"
#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/Png.h"

namespace tb {
namespace {

// The casts wrap at 256, so x = 7 gives red 259 - 256 = 3. Alpha is 0 in the first row and column
// while other channels need not be, as in (0, 11, 1, 0) at (0, 1), so a round trip that drops the
// colour of transparent pixels fails.
std::unique_ptr<Texture2D> Gradient(int w, int h) {
    auto t = std::make_unique<Texture2D>(w, h, TextureFormat::ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, Color32(uint8_t(x * 37), uint8_t(y * 11), uint8_t(x ^ y), uint8_t((x * y) & 255)));
    return t;
}

TEST(Texture2DTest, PngRoundTripsExactlyAndKeepsTheBottomRowAtZero) {
    auto original = Gradient(13, 7);
    const std::vector<uint8_t> png = original->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    Texture2D loaded(512, 512, TextureFormat::ARGB32);
    ASSERT_TRUE(loaded.LoadImage(png));
    EXPECT_EQ(loaded.width(), 13);
    EXPECT_EQ(loaded.height(), 7);
    EXPECT_EQ(loaded.GetPixels32(), original->GetPixels32());
}

struct PngOptionsCase {
    PngFilter filter;
    int level;
    int workers;  // 0: libpng on the calling thread; else bands on a pool of that size
};
class PngOptionsTest : public ::testing::TestWithParam<PngOptionsCase> {};

// A picture taller than several bands, of an odd width, comes back from
// libpng's reader exactly as it went in, whichever way it was written.
TEST_P(PngOptionsTest, EveryFilterLevelAndThreadCountDecodesToTheSamePixels) {
    const PngOptionsCase c = GetParam();
    auto original = Gradient(37, 300);
    // Stays in scope through the encode, which gets only a raw pointer to the pool.
    std::unique_ptr<JobSystem> jobs = c.workers ? std::make_unique<JobSystem>(c.workers) : nullptr;
    const auto png = original->EncodeToPNG({c.filter, c.level, jobs.get()});
    Texture2D loaded(1, 1);
    ASSERT_TRUE(loaded.LoadImage(png));
    EXPECT_EQ(loaded.width(), 37);
    EXPECT_EQ(loaded.GetPixels32(), original->GetPixels32());
}

// Each of the six filters runs both without a pool and on three workers, and levels 0 and 9, the
// ends of zlib's range, occur in both groups.
INSTANTIATE_TEST_SUITE_P(
    Filters, PngOptionsTest,
    ::testing::Values(PngOptionsCase{PngFilter::None, 0, 0}, PngOptionsCase{PngFilter::Sub, 1, 0},
                      PngOptionsCase{PngFilter::Up, 6, 0}, PngOptionsCase{PngFilter::Average, 9, 0},
                      PngOptionsCase{PngFilter::Paeth, 3, 0}, PngOptionsCase{PngFilter::Adaptive, 6, 0},
                      PngOptionsCase{PngFilter::None, 3, 1}, PngOptionsCase{PngFilter::None, 0, 3},
                      PngOptionsCase{PngFilter::Sub, 1, 3}, PngOptionsCase{PngFilter::Up, 3, 3},
                      PngOptionsCase{PngFilter::Average, 9, 3}, PngOptionsCase{PngFilter::Paeth, 6, 3},
                      PngOptionsCase{PngFilter::Adaptive, 3, 3}));

TEST(Texture2DTest, DamagedPngLeavesTheTextureAsItWas) {
    auto original = Gradient(8, 8);
    std::vector<uint8_t> png = original->EncodeToPNG();
    Texture2D target(3, 2);
    target.SetPixel32(1, 1, Color32(1, 2, 3, 4));
    // Half the file still has its signature and header, so the failure comes only after those were
    // accepted. The target must not have been resized or cleared by then.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    EXPECT_FALSE(target.LoadImage(truncated));
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_FALSE(target.LoadImage(junk));
    EXPECT_FALSE(target.LoadImage({}));
    EXPECT_EQ(target.width(), 3);
    EXPECT_EQ(target.GetPixel32(1, 1), Color32(1, 2, 3, 4));
}

// A tiny file whose header claims a huge picture is refused before the
// picture is allocated: its data could never fill it.
TEST(PngTest, HeaderClaimingMorePixelsThanTheFileCanHoldIsRefused) {
    auto original = Gradient(1, 1);
    std::vector<uint8_t> png = original->EncodeToPNG();
    // IHDR's width and height follow the signature, the length and the type.
    for (size_t at : {size_t(16), size_t(20)}) {
        png[at] = 0, png[at + 1] = 0, png[at + 2] = 0x40, png[at + 3] = 0;  // 16384
    }
    // The new sizes need a new checksum, or the file would be refused for that alone. It covers
    // the chunk's 4 type bytes and 13 data bytes from offset 12, and so sits at 12 + 17 = 29,
    // highest byte first.
    const uint32_t crc = uint32_t(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) png[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE(Png::Decode(png, pixels, w, h));
    EXPECT_TRUE(pixels.empty());
    EXPECT_TRUE(Png::Decode(original->EncodeToPNG(), pixels, w, h));
}

TEST(Texture2DTest, PixelsOutsideAreClampedOrWrapped) {
    auto t = Gradient(4, 4);
    // Clamping takes x = -3 to 0 and y = 9 to 3, the last row.
    EXPECT_EQ(t->GetPixel32(-3, 9), t->GetPixel32(0, 3));
    t->wrapMode = TextureWrapMode::Repeat;
    // Repeat wraps modulo 4: x = -1 becomes 3 and y = 5 becomes 1.
    EXPECT_EQ(t->GetPixel32(-1, 5), t->GetPixel32(3, 1));
}

TEST(Texture2DTest, ColorsRoundToTheNearestByte) {
    Texture2D t(1, 1);
    // 0.5 * 255 = 127.5 goes up to 128 and 0.25 * 255 = 63.75 to 64, while 1.5 and -1 are clamped
    // to the ends.
    t.SetPixel(0, 0, Color(0.5f, 1.5f, -1.0f, 0.25f));
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(128, 255, 0, 64));
    EXPECT_FLOAT_EQ(t.GetPixel(0, 0).r, 128 / 255.0f);
}

TEST(Texture2DTest, RawDataFollowsTheFormatsByteOrder) {
    Texture2D argb(1, 1, TextureFormat::ARGB32), rgba(1, 1, TextureFormat::RGBA32);
    argb.SetPixel32(0, 0, Color32(10, 20, 30, 40));
    rgba.SetPixel32(0, 0, Color32(10, 20, 30, 40));
    EXPECT_EQ(argb.GetRawTextureData(), (std::vector<uint8_t>{40, 10, 20, 30}));
    EXPECT_EQ(rgba.GetRawTextureData(), (std::vector<uint8_t>{10, 20, 30, 40}));
    Texture2D back(1, 1, TextureFormat::ARGB32);
    ASSERT_TRUE(back.LoadRawTextureData(argb.GetRawTextureData()));
    EXPECT_EQ(back.GetPixel32(0, 0), Color32(10, 20, 30, 40));
}

TEST(Texture2DTest, WholeArraysMustMatchTheSize) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    Texture2D t(2, 2);
    std::vector<Color32> three(3, Color32(0, 0, 0, 0));
    t.SetPixels32(three);
    Log::SetEchoToStderr(true);
    // Three colours for four pixels are refused as a whole: even pixel 0 keeps the white of a new
    // texture.
    EXPECT_EQ(t.GetPixel32(0, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PngTest, EncodeRefusesAWrongPixelCount) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    std::vector<Color32> px(5);
    JobSystem jobs(2);
    // Five colours for 2 x 2 pixels. Both ways of writing, on this thread and with a pool, must
    // check the count and log once.
    EXPECT_TRUE(Png::Encode(px, 2, 2).empty());
    EXPECT_TRUE(Png::Encode(px, 2, 2, {PngFilter::None, 3, &jobs}).empty());
    Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Lines().size(), 2u);
}

using test::RenderTest;

TEST_F(RenderTest, ReadPixelsPlacesTheRectangleAtTheDestination) {
    renderer->BeginFrame();
    // Covers x 10 to 13 and y 20 to 22. Read from (8, 18), that lands on 2 to 5 by 2 to 4.
    renderer->overlay().DrawRect({10, 20, 4, 3}, Color::Red());
    renderer->DrawOverlay();
    Texture2D t(8, 8);
    t.ReadPixels({8, 18, 8, 8}, 0, 0);
    EXPECT_EQ(t.GetPixel32(2, 2), Color32(255, 0, 0, 255));  // screen (10, 20)
    EXPECT_EQ(t.GetPixel32(5, 4), Color32(255, 0, 0, 255));  // screen (13, 22)
    EXPECT_EQ(t.GetPixel32(6, 5), Color32(0, 0, 0, 255));    // screen (14, 23): outside
    EXPECT_EQ(t.GetPixel32(1, 1), Color32(0, 0, 0, 255));
}

TEST_F(RenderTest, ReadPixelsClipsAtTheScreenEdge) {
    Log::SetEchoToStderr(false);
    renderer->BeginFrame();
    Texture2D t(4, 4);
    t.ReadPixels({254, 254, 4, 4}, 0, 0);  // only 2 x 2 of it lies on the 256 x 256 screen
    Log::SetEchoToStderr(true);
    // (1, 1) is screen (255, 255), the last pixel there is; (3, 3) has no source and keeps its
    // white.
    EXPECT_EQ(t.GetPixel32(1, 1), Color32(0, 0, 0, 255));
    EXPECT_EQ(t.GetPixel32(3, 3), Color32(255, 255, 255, 255));
}

}  // namespace
}  // namespace tb
