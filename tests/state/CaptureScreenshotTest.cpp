#include "state/CaptureScreenshot.h"

#include <gtest/gtest.h>

#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/render/Png.h"
#include "platform/render/Texture2D.h"
#include "state/SnapshotPng.h"

namespace tb {
namespace {

// Every pair of black-pass and white-pass reds, with greens and blues spread
// over their range: the fast loop must give exactly what the per-pixel rule gives.
TEST(TwoPassCompose, MatchesThePerPixelRuleForEveryRedPair) {
    const int n = 256;
    Texture2D black(n, n), white(n, n), slow(n, n), fast(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            black.SetPixel32(x, y, Color32(uint8_t(x), uint8_t((x * 7 + y * 3) & 255), uint8_t((x * 13 + y) & 255)));
            white.SetPixel32(x, y, Color32(uint8_t(y), uint8_t(255 - x), uint8_t(x ^ y)));
        }
    auto differing = [&] {
        CaptureScreenshot::ComposeTwoPassPerPixel(black, white, slow);
        CaptureScreenshot::ComposeTwoPass(black.GetPixels32(), white.GetPixels32(), fast.MutablePixels());
        int count = 0;
        for (size_t i = 0; i < slow.GetPixels32().size(); ++i) count += slow.GetPixels32()[i] != fast.GetPixels32()[i];
        return count;
    };
    EXPECT_EQ(differing(), 0);
    // Opaque pixels (equal reds) with every green and blue.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            black.SetPixel32(x, y, Color32(uint8_t(x), uint8_t(y), uint8_t(255 - y)));
            white.SetPixel32(x, y, Color32(uint8_t(x), 0, 0));
        }
    EXPECT_EQ(differing(), 0);
}

struct AlphaCase {
    const char* what;
    Color32 overBlack, overWhite, expected;
};
class TwoPassAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(TwoPassAlpha, RedChannelDecidesAlpha) {
    const AlphaCase& c = GetParam();
    Color32 out;
    CaptureScreenshot::ComposeTwoPass({&c.overBlack, 1}, {&c.overWhite, 1}, {&out, 1});
    EXPECT_EQ(out, c.expected) << c.what << ": got " << int(out.r) << " " << int(out.g) << " " << int(out.b) << " "
                               << int(out.a);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoPassAlpha,
    ::testing::Values(AlphaCase{"background", {0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}},
                      AlphaCase{"opaque toy", {200, 40, 90, 255}, {200, 40, 90, 255}, {200, 40, 90, 255}},
                      // Grey 0.5 at alpha 0.5 reads 0.25 over black and 0.75 over white.
                      AlphaCase{"half grey", {64, 64, 64, 255}, {191, 191, 191, 255}, {128, 128, 128, 128}},
                      // Only red is compared: green and blue are just divided.
                      AlphaCase{"green ignored", {0, 255, 0, 255}, {255, 0, 255, 255}, {0, 0, 0, 0}}));

}  // namespace
}  // namespace tb

namespace tb {
namespace {

// A picture taller than several bands, of an odd width, comes back from any
// PNG reader exactly as it went in, whatever the number of workers.
TEST(SnapshotPngEncode, BandsJoinIntoOnePngThatDecodesExactly) {
    const int width = 37, height = 300;
    std::vector<Color32> pixels(size_t(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 7 ? Color32(0, 0, 0, 0) : Color32(uint8_t(i), uint8_t(i * 3), uint8_t(i >> 3), uint8_t(i * 5));
    for (int workers : {1, 3}) {
        JobSystem jobs(workers);
        std::vector<uint8_t> png = SnapshotPng::Encode(pixels, width, height, 3, jobs);
        std::vector<Color32> decoded;
        int w = 0, h = 0;
        ASSERT_TRUE(Png::Decode(png, decoded, w, h)) << workers << " workers";
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_TRUE(decoded == pixels) << workers << " workers";
    }
    LogCapture log;
    JobSystem one(1);
    EXPECT_TRUE(SnapshotPng::Encode(pixels, width + 1, height, 3, one).empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tb
