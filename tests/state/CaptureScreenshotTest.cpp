#include "state/CaptureScreenshot.h"

#include <gtest/gtest.h>

#include "platform/core/JobSystem.h"
#include "platform/core/Log.h"
#include "platform/render/Png.h"
#include "platform/render/Texture2D.h"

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
