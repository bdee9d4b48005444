/*
 * Checks how AudioClip turns raw samples into a length, what it makes of data it cannot use, and
 * how float input becomes 16-bit samples. The clips are built directly from sample vectors and
 * only inspected, so no device or clock is involved.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

namespace tb {
namespace {

struct LengthCase {
    int channels;
    int frequency;
    size_t sampleCount;
    int frames;
    float seconds;
};

class AudioClipLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AudioClipLengthTest, LengthCountsFramesNotSamples) {
    const auto c = GetParam();
    AudioClip clip("clip", std::vector<int16_t>(c.sampleCount, 100), c.channels, c.frequency);
    EXPECT_EQ(clip.samples(), c.frames);
    EXPECT_FLOAT_EQ(clip.length(), c.seconds);
    EXPECT_EQ(clip.name(), "clip");
    EXPECT_EQ(clip.channels(), c.channels);
}

// Samples are divided by channels to get frames, and frames by frequency to get seconds: 44100
// stereo samples are 22050 frames, or 0.5 s at 44100 Hz. Having no samples is valid and gives
// length 0.
INSTANTIATE_TEST_SUITE_P(Layouts, AudioClipLengthTest,
                         ::testing::Values(LengthCase{1, 44100, 22050, 22050, 0.5f},
                                           LengthCase{2, 44100, 44100, 22050, 0.5f},
                                           LengthCase{1, 22050, 44100, 44100, 2.0f},
                                           LengthCase{1, 44100, 0, 0, 0.0f}));

struct BadCase {
    int channels;
    int frequency;
    size_t sampleCount;
};

class AudioClipBadDataTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(AudioClipBadDataTest, UnusableDataGivesAnEmptyClipAndAnError) {
    const auto c = GetParam();
    LogCapture log;
    AudioClip clip("broken", std::vector<int16_t>(c.sampleCount, 1), c.channels, c.frequency);
    EXPECT_TRUE(clip.empty());
    EXPECT_EQ(clip.samples(), 0);
    EXPECT_EQ(clip.length(), 0.0f);
    // Exactly one line, so bad data is reported once and not again by later queries.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
}

// The rows break one rule each: channel counts of 3 and 0, frequencies of zero and below, and 301
// samples, which do not divide into stereo pairs.
INSTANTIATE_TEST_SUITE_P(Layouts, AudioClipBadDataTest,
                         ::testing::Values(BadCase{3, 44100, 300}, BadCase{0, 44100, 300},
                                           BadCase{1, 0, 300}, BadCase{1, -8000, 300},
                                           BadCase{2, 44100, 301}));

TEST(AudioClipTest, FloatSamplesAreClampedToFullScale) {
    auto clip = AudioClip::FromFloat("f", {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 4.0f, -4.0f}, 1, 44100);
    // Full scale is 32767 on both sides, so -1 gives -32767 and not -32768. Half scale is 16383.5
    // and rounds away from zero to 16384.
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{0, 16384, -16384, 32767, -32767, 32767, -32767}));
}

}  // namespace
}  // namespace tb
