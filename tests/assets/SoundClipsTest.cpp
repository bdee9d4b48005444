/*
 * Checks the synthesized sound clips by their samples: format, loudness, clean starts, ends and
 * loop joins, and that making a clip again gives the same data. One set of tests runs once for
 * every name in the catalogue, and others look at the catalogue as a whole, its numbered groups
 * and the music loops. Samples are turned into floats before they are measured, and the music test
 * finds the key by adding up the power at note frequencies. Get hands out one kept clip per name,
 * while Synthesize makes a new one, and several tests rest on that difference.
 */
#include "assets/SoundClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

#include "SoundAnalysis.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

using testing_sound::PowerAt;
using testing_sound::ToFloat;

// ---- Every clip, one at a time ----

class EveryClipTest : public ::testing::TestWithParam<std::string_view> {};

TEST_P(EveryClipTest, HasASoundOfItsOwnUnderItsName) {
    const std::string_view name = GetParam();
    auto clip = SoundClips::Get(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->length(), 0.0f);
    EXPECT_EQ(clip->channels(), 1);
    // PowerAt takes 44100 as its rate unless told otherwise, so the key test below depends on
    // this.
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(SoundClips::Get(name), clip);  // made once, then kept
}

// The effects leave headroom for the sounds that pile up, and the loading
// tune, which plays at full volume under the taps, is quieter still; none is
// near silence.
TEST_P(EveryClipTest, IsClearlyAudibleAndNeverClips) {
    const auto samples = ToFloat(SoundClips::Get(GetParam())->data());
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    // Full scale is 1 here, as ToFloat divides by 32768. A sample stuck at the 16-bit limit would
    // read just under 1 and fail the upper bound.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 0.95f);
}

TEST_P(EveryClipTest, LoopsJoinWithoutAClickAndOneShotsStartAndEndInSilence) {
    const std::string_view name = GetParam();
    const auto s = ToFloat(SoundClips::Get(name)->data());
    // The loop branch reads 441 samples at both ends. This length keeps size() - 441 from wrapping
    // below zero and the two stretches from overlapping.
    ASSERT_GT(s.size(), 1000u);
    if (SoundClips::IsLoop(name)) {
        // The step from the last sample back to the first is no bigger than
        // the steps the sound takes around it.
        float around = 0;
        // 441 samples are 10 ms. The largest step in the first and last 10 ms is the measure for
        // the join, so a lively sound may have a bigger step there than a soft one.
        for (size_t i = 1; i < 441; ++i) around = std::max(around, std::fabs(s[i] - s[i - 1]));
        for (size_t i = s.size() - 441; i < s.size(); ++i) around = std::max(around, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), around * 1.05f + 1e-3f);
    } else {
        EXPECT_LT(std::fabs(s.front()), 0.02f);
        EXPECT_EQ(s.back(), 0.0f);
    }
}

TEST_P(EveryClipTest, IsTheSameSoundEveryTimeItIsMade) {
    auto a = SoundClips::Synthesize(GetParam());
    auto b = SoundClips::Synthesize(GetParam());
    ASSERT_TRUE(a && b);
    // These are pointers: two calls must give two clips, or comparing their data would prove
    // nothing.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->data(), b->data());
    EXPECT_EQ(a->data(), SoundClips::Get(GetParam())->data());
}

INSTANTIATE_TEST_SUITE_P(Clips, EveryClipTest, ::testing::ValuesIn(SoundClips::Names()),
                         [](const auto& info) { return std::string(info.param); });

// ---- The catalogue as a whole ----

TEST(SoundClipsTest, EverySlotOfTheSoundManagerIsCovered) {
    const auto& names = SoundClips::Names();
    ASSERT_GE(names.size(), SoundClips::kSlotNames.size());
    // The slot names come first in Names and in the same order; any further clips follow them.
    for (size_t i = 0; i < SoundClips::kSlotNames.size(); ++i) EXPECT_EQ(names[i], SoundClips::kSlotNames[i]);
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

TEST(SoundClipsTest, NoTwoClipsAreTheSameSound) {
    // The set compares whole sample arrays, so an insert that adds nothing means the same sound
    // under two names.
    std::set<std::vector<int16_t>> sounds;
    for (std::string_view name : SoundClips::Names())
        EXPECT_TRUE(sounds.insert(SoundClips::Get(name)->data()).second) << name << " repeats another clip";
}

// A numbered family of clips, with the function that returns it as an array. Numbers start at 0,
// so "POp" with a count of 5 stands for POp0 to POp4.
struct GroupCase {
    const char* prefix;
    size_t count;
    const std::vector<std::shared_ptr<AudioClip>>& (*group)();
};

class ClipGroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ClipGroupTest, ArrayHoldsItsNumberedClips) {
    const auto c = GetParam();
    const auto& clips = c.group();
    ASSERT_EQ(clips.size(), c.count);
    for (size_t i = 0; i < clips.size(); ++i) {
        const std::string name = c.prefix + std::to_string(i);
        // Pointer equality: the array must share the kept clips, not hold copies of them.
        EXPECT_EQ(clips[i], SoundClips::Get(name));
        EXPECT_EQ(clips[i]->name(), name);
    }
}

INSTANTIATE_TEST_SUITE_P(Arrays, ClipGroupTest,
                         ::testing::Values(GroupCase{"POp", 5, SoundClips::POp},
                                           GroupCase{"Dialouge", 5, SoundClips::Dialouge},
                                           GroupCase{"squish", 3, SoundClips::Squish}));

TEST(SoundClipsTest, PopsAreShortEnoughToPileUp) {
    for (const auto& pop : SoundClips::POp()) EXPECT_LE(pop->length(), 0.2f) << pop->name();
}

TEST(SoundClipsTest, UnknownNameGivesNothingAndAWarning) {
    LogCapture log;
    EXPECT_EQ(SoundClips::Get("trumpet"), nullptr);
    EXPECT_EQ(SoundClips::Get("POp"), nullptr);  // the array, not a clip
    EXPECT_EQ(SoundClips::Synthesize("trumpet"), nullptr);
    EXPECT_FALSE(SoundClips::IsLoop("trumpet"));
    // The name was used three times above but is warned about once: only Get logs it, while
    // Synthesize and IsLoop stay quiet.
    EXPECT_EQ(log.Count(LogLevel::Warning, "No sound clip named \"trumpet\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "No sound clip named \"POp\""), 1);
}

// ---- The music ----

struct MusicCase {
    const char* name;
    int tonic;  // pitch class of the key's home note, C = 0
};

class MusicTest : public ::testing::TestWithParam<MusicCase> {};

// The seven pitch classes that sound most through the loop are exactly the
// scale of its major key: a wrong note in a tune shows up here.
TEST_P(MusicTest, LoopIsInItsMajorKey) {
    const auto c = GetParam();
    auto clip = SoundClips::Get(c.name);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(SoundClips::IsLoop(c.name));
    EXPECT_GE(clip->length(), 8.0f);
    EXPECT_LE(clip->length(), 16.0f);
    const auto s = ToFloat(clip->data());
    std::array<double, 12> strength{};
    // 8192 samples are 0.19 seconds, enough to tell semitones apart at the lowest note measured,
    // where they lie about 16 Hz from each other. A shorter frame would smear neighbouring notes
    // together.
    constexpr size_t kFrame = 8192;
    // Every second frame is measured, which halves the work. Notes 60 to 95 are three octaves,
    // with 69 at 440 Hz, and note % 12 folds them together: 60, 72 and 84 all add to class 0.
    for (size_t begin = 0; begin + kFrame <= s.size(); begin += 2 * kFrame)
        for (int note = 60; note < 96; ++note)
            strength[size_t(note % 12)] += PowerAt(s, begin, kFrame, 440.0 * std::pow(2.0, (note - 69) / 12.0));
    std::array<int, 12> order{};
    for (int i = 0; i < 12; ++i) order[size_t(i)] = i;
    // Sorts the pitch classes, not the strengths, loudest first, so the first seven entries name
    // the notes that sound most.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return strength[size_t(a)] > strength[size_t(b)]; });
    std::set<int> strongest(order.begin(), order.begin() + 7);
    std::set<int> scale;
    // The steps of a major scale, wrapped at the octave: a tonic of 5 gives 5, 7, 9, 10, 0, 2 and
    // 4.
    for (int step : {0, 2, 4, 5, 7, 9, 11}) scale.insert((c.tonic + step) % 12);
    EXPECT_EQ(strongest, scale);
}

INSTANTIATE_TEST_SUITE_P(Loops, MusicTest,
                         ::testing::Values(MusicCase{"BG1", 0}, MusicCase{"BG2", 5}, MusicCase{"BG3", 7},
                                           MusicCase{"FinalApearance", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb
