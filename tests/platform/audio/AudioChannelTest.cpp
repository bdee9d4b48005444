/*
 * Drives one AudioChannel against the silent device and checks what can be heard and read back.
 * The channel is set up, started, and then moved through time by Frames, which advances the device
 * in steps of 0.02 s unless a test gives another step. Playing state and settings are read
 * straight from the channel, while loudness comes from AudioDevice::LastMixLevels and so describes
 * the latest mix: a changed setting needs at least one more frame before its level is read. Timing
 * checks land a little before and a little after the expected end of a clip.
 */
#include "platform/audio/AudioChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestClips.h"
#include "platform/audio/AudioDevice.h"

namespace tb {
namespace {

using testing_audio::Frames;
using testing_audio::Tone;

// The channel is new for each test, but the device is static and carries over from one test to the
// next. The channel is also built before SetUp runs, so constructing one must not depend on an
// open device.
class AudioChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AudioDevice::Open(AudioOutput::Silent));
        // The master volume outlives closing and reopening the device, so a value left by an
        // earlier test would scale the levels measured here.
        AudioDevice::SetMasterVolume(1);
    }
    AudioChannel channel;
};

// ---- How long a clip plays ----

struct PlayThroughCase {
    float pitch;
    // The clip must still be playing after this many frames. It has to be smaller than
    // firstStoppedFrame, because the test advances by the difference.
    int lastPlayingFrame;  // frames of 0.02 s after Play
    // The clip must be over by this frame. The real end may fall anywhere after lastPlayingFrame.
    int firstStoppedFrame;
};

class PlayThroughTest : public AudioChannelTest, public ::testing::WithParamInterface<PlayThroughCase> {};

TEST_P(PlayThroughTest, HalfSecondClipEndsWhenPlayedThroughAtItsPitch) {
    const auto c = GetParam();
    channel.SetClip(Tone(0.5f));
    channel.SetPitch(c.pitch);
    channel.Play();
    EXPECT_TRUE(channel.isPlaying());
    Frames(c.lastPlayingFrame);
    EXPECT_TRUE(channel.isPlaying());
    // Frames counts from the current moment, not from Play, so only the remainder is added: the
    // 24/26 row runs 24 frames and then 2.
    Frames(c.firstStoppedFrame - c.lastPlayingFrame);
    EXPECT_FALSE(channel.isPlaying());
    // Running out is not a pause, so both flags are false at the end.
    EXPECT_FALSE(channel.isPaused());
}

// Expected clock time is 0.5 s divided by the pitch. At pitch 2, 12 frames use up 0.48 s of the
// clip and 13 use up 0.52 s. No row samples the exact end, such as frame 25 at pitch 1.
INSTANTIATE_TEST_SUITE_P(Pitches, PlayThroughTest,
                         ::testing::Values(PlayThroughCase{1.0f, 20, 30},    // 0.4 s playing, 0.6 s not
                                           PlayThroughCase{1.0f, 24, 26},    // either side of 0.5 s
                                           PlayThroughCase{2.0f, 12, 13},    // 0.25 s at twice the speed
                                           PlayThroughCase{0.5f, 49, 51}));  // 1 s at half the speed

// At 44100 Hz a step of 1/60 s is 735 sample frames. The clip has 22050, so 29 steps reach 21315
// and 31 steps reach 22785, one step either side of the end.
TEST_F(AudioChannelTest, ClockOfUnevenFramesEndsTheClipOnTime) {
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(29, 1.0 / 60.0);  // 0.483 s
    EXPECT_TRUE(channel.isPlaying());
    Frames(2, 1.0 / 60.0);  // 0.517 s
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, LoopingClipKeepsPlaying) {
    channel.SetClip(Tone(0.5f));
    channel.SetLoop(true);
    channel.Play();
    Frames(255);  // 5.1 s, into the eleventh pass
    EXPECT_TRUE(channel.isPlaying());
    // time() is the place within the current pass, not the total played: 5.1 s less ten passes of
    // 0.5 s leaves 0.1 s.
    EXPECT_NEAR(channel.time(), 0.1f, 0.01f);
    Frames(10);
    EXPECT_NEAR(channel.time(), 0.3f, 0.01f);
}

TEST_F(AudioChannelTest, LoopTurnedOnWhilePlayingRepeatsAndTurnedOffEndsThePass) {
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(10);
    channel.SetLoop(true);  // held effects: play once, then loop while held
    Frames(50);             // 1.2 s in, 0.2 s into the third pass
    ASSERT_TRUE(channel.isPlaying());
    // Clearing the loop flag does not cut the sound off. The pass under way runs to its end, from
    // 0.2 s to 0.48 s in 14 frames and past 0.5 s in two more.
    channel.SetLoop(false);
    Frames(14);  // 0.48 s into the pass
    EXPECT_TRUE(channel.isPlaying());
    Frames(2);
    EXPECT_FALSE(channel.isPlaying());
}

// ---- Settings ----

struct ClampCase {
    // One input goes to all three setters, and the other fields are what each getter must return.
    float given;
    float volume;
    float pitch;
    float pan;
};

class ClampTest : public AudioChannelTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampTest, SettingsReadBackWithinTheirRange) {
    const auto c = GetParam();
    channel.SetVolume(c.given);
    channel.SetPitch(c.given);
    channel.SetPanStereo(c.given);
    EXPECT_FLOAT_EQ(channel.volume(), c.volume);
    EXPECT_FLOAT_EQ(channel.pitch(), c.pitch);
    EXPECT_FLOAT_EQ(channel.panStereo(), c.pan);
}

// The rows pin the ranges: volume 0 to 1, pitch 0 to 3, pan -1 to 1. So -0.5 becomes 0 for volume
// and pitch but stays -0.5 for pan. NaN compares false with everything and can slip through a
// plain clamp, so it has its own results: volume 0, pitch 1, pan 0.
INSTANTIATE_TEST_SUITE_P(
    Values, ClampTest,
    ::testing::Values(ClampCase{1.5f, 1.0f, 1.5f, 1.0f}, ClampCase{12.0f, 1.0f, 3.0f, 1.0f},
                      ClampCase{0.25f, 0.25f, 0.25f, 0.25f}, ClampCase{-0.5f, 0.0f, 0.0f, -0.5f},
                      ClampCase{-4.0f, 0.0f, 0.0f, -1.0f},
                      ClampCase{std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 0.0f}));

TEST_F(AudioChannelTest, VolumeAboveOneSoundsAsLoudAsOne) {
    channel.SetClip(Tone(1.0f));
    channel.SetLoop(true);
    channel.SetVolume(1.0f);
    channel.Play();
    Frames(5);
    const float full = AudioDevice::LastMixLevels().left;
    channel.SetVolume(7.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(channel.volume(), 1.0f);
    EXPECT_NEAR(AudioDevice::LastMixLevels().left, full, full * 0.02f);
    channel.SetVolume(0.5f);
    Frames(5);
    EXPECT_NEAR(AudioDevice::LastMixLevels().left, full * 0.5f, full * 0.05f);
    // Without this check a silent mix would pass, since every level and every tolerance above
    // would be 0.
    EXPECT_GT(full, 0.1f);
}

TEST_F(AudioChannelTest, MutedChannelIsSilentButItsTimeRuns) {
    channel.SetClip(Tone(0.5f));
    channel.SetMute(true);
    channel.Play();
    Frames(10);
    // Mute must give exactly zero, while the position still moves on by 10 frames, or 0.2 s.
    EXPECT_EQ(AudioDevice::LastMixLevels().left, 0.0f);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_NEAR(channel.time(), 0.2f, 0.01f);
    channel.SetMute(false);
    Frames(1);
    EXPECT_GT(AudioDevice::LastMixLevels().left, 0.1f);
}

struct PanCase {
    int channels;
    float pan;
    // The louder side must be more than twice the other. With -1 the two must agree within 2
    // percent of the left level.
    int louderSide;  // 0 left, 1 right, -1 neither
};

class PanTest : public AudioChannelTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanTest, PanMovesTheSoundToItsSide) {
    const auto c = GetParam();
    channel.SetClip(Tone(1.0f, c.channels));
    channel.SetPanStereo(c.pan);
    channel.Play();
    Frames(5);
    const MixLevels levels = AudioDevice::LastMixLevels();
    // Guards the centred case, where two silent sides would count as equal.
    ASSERT_GT(levels.left + levels.right, 0.1f);
    if (c.louderSide == 0) {
        EXPECT_GT(levels.left, 2 * levels.right);
    } else if (c.louderSide == 1) {
        EXPECT_GT(levels.right, 2 * levels.left);
    } else {
        EXPECT_NEAR(levels.left, levels.right, 0.02f * levels.left);
    }
}

// Mono and stereo clips go through the same three positions, so panning has to hold for both
// layouts.
INSTANTIATE_TEST_SUITE_P(Sides, PanTest,
                         ::testing::Values(PanCase{1, 0.0f, -1}, PanCase{1, -1.0f, 0}, PanCase{1, 1.0f, 1},
                                           PanCase{2, 0.0f, -1}, PanCase{2, -1.0f, 0}, PanCase{2, 1.0f, 1}));

TEST_F(AudioChannelTest, PanChangedWhilePlayingMovesTheSound) {
    channel.SetClip(Tone(1.0f));
    channel.Play();
    Frames(2);
    // The pan is changed after Play, so it has to reach a sound that is already running and not
    // just the next one started.
    channel.SetPanStereo(1.0f);
    Frames(2);
    EXPECT_GT(AudioDevice::LastMixLevels().right, 2 * AudioDevice::LastMixLevels().left);
}

// ---- Play, stop, pause ----

TEST_F(AudioChannelTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(10);
    channel.Pause();
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_TRUE(channel.isPaused());
    // These 2 s are four times the clip's length, so a pause that let the clock run on would show
    // up as a finished clip or a moved time.
    Frames(100);
    EXPECT_NEAR(channel.time(), 0.2f, 0.01f);
    EXPECT_EQ(AudioDevice::LastMixLevels().left, 0.0f);
    channel.UnPause();
    EXPECT_TRUE(channel.isPlaying());
    Frames(14);  // 0.48 s of sound in all
    EXPECT_TRUE(channel.isPlaying());
    Frames(2);
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, UnPauseWithoutPauseChangesNothing) {
    channel.SetClip(Tone(0.5f));
    // UnPause only resumes what was paused; it never acts as a Play, neither before the first
    // start nor after the end.
    channel.UnPause();
    EXPECT_FALSE(channel.isPlaying());
    channel.Play();
    Frames(30);
    channel.UnPause();  // played through: stays stopped
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, PlayAgainRestartsFromTheStart) {
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(15);
    channel.Play();
    EXPECT_NEAR(channel.time(), 0.0f, 0.01f);
    // The second pass is at 0.4 s here. Had Play gone on from 0.3 s, the clip would have ended
    // after about 10 of these frames.
    Frames(20);  // 0.7 s after the first Play
    EXPECT_TRUE(channel.isPlaying());
    Frames(10);
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, PlayWhilePausedRestartsFromTheStart) {
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(15);
    channel.Pause();
    channel.Play();
    EXPECT_TRUE(channel.isPlaying());
    // Play drops the held place: resuming from 0.3 s would have run out before these 0.4 s were
    // over.
    Frames(20);
    EXPECT_TRUE(channel.isPlaying());
}

TEST_F(AudioChannelTest, StopEndsTheClipAndRewinds) {
    channel.SetClip(Tone(0.5f));
    channel.SetLoop(true);
    channel.Play();
    Frames(10);
    channel.Stop();
    EXPECT_FALSE(channel.isPlaying());
    // The rewind shows at once, without a frame in between, whereas the silence below needs one
    // more mix.
    EXPECT_EQ(channel.time(), 0.0f);
    Frames(1);
    EXPECT_EQ(AudioDevice::LastMixLevels().left, 0.0f);
    EXPECT_TRUE(channel.loop());  // stopping leaves the settings alone
}

TEST_F(AudioChannelTest, TimeFollowsTheClock) {
    channel.SetClip(Tone(1.0f));
    channel.Play();
    Frames(10);
    EXPECT_NEAR(channel.time(), 0.2f, 0.005f);
    channel.SetPitch(2.0f);
    Frames(10);
    // Time is measured in the clip, not on the clock: 0.2 s at pitch 1, then 10 frames at pitch 2
    // add 0.4 s, which makes 0.6 s.
    EXPECT_NEAR(channel.time(), 0.6f, 0.005f);
}

TEST_F(AudioChannelTest, TimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    channel.SetClip(Tone(0.5f));
    // The start place is used up by one Play. The first run covers 0.3 s to the end, 0.48 s after
    // 9 frames and over after 11; the second starts from 0 and is still going after 20.
    channel.SetTime(0.3f);
    EXPECT_NEAR(channel.time(), 0.3f, 1e-4f);
    channel.Play();
    Frames(9);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_NEAR(channel.time(), 0.48f, 0.005f);
    Frames(2);
    EXPECT_FALSE(channel.isPlaying());
    channel.Play();  // from the start again
    Frames(20);
    EXPECT_TRUE(channel.isPlaying());
}

TEST_F(AudioChannelTest, TimeSetWhilePlayingJumps) {
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(2);
    channel.SetTime(0.4f);
    // From 0.4 s, 4 frames reach 0.48 s and 2 more pass the end. Without the jump only 0.16 s
    // would have played by then.
    Frames(4);
    EXPECT_TRUE(channel.isPlaying());
    Frames(2);
    EXPECT_FALSE(channel.isPlaying());
    channel.SetTime(99.0f);  // beyond the clip: clamped, no failure
    EXPECT_LT(channel.time(), 0.5f);
}

TEST_F(AudioChannelTest, AnotherClipStopsWhatWasPlayingButTheSameClipDoesNot) {
    auto first = Tone(0.5f, 1, -1, "first");
    channel.SetClip(first);
    channel.Play();
    Frames(5);
    // Setting the clip that is already set must not interrupt it; a different clip stops playback
    // and waits for a new Play.
    channel.SetClip(first);
    EXPECT_TRUE(channel.isPlaying());
    channel.SetClip(Tone(0.5f, 1, -1, "second"));
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(channel.clip()->name(), "second");
    channel.Play();
    Frames(20);
    EXPECT_TRUE(channel.isPlaying());
}

// Covers no clip, a clip without samples, a null one-shot and a null clip. Each must leave the
// channel stopped.
TEST_F(AudioChannelTest, NothingToPlayStaysQuiet) {
    channel.Play();
    EXPECT_FALSE(channel.isPlaying());
    channel.SetClip(AudioClip::Create("empty", {}, 1, 44100));
    channel.Play();
    EXPECT_FALSE(channel.isPlaying());
    channel.PlayOneShot(nullptr);
    EXPECT_FALSE(channel.isPlaying());
    channel.SetClip(nullptr);
    channel.Play();
    EXPECT_FALSE(channel.isPlaying());
}

// ---- One-shots ----

TEST_F(AudioChannelTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto main = Tone(1.0f, 1, -1, "main");
    channel.SetClip(main);
    // Play is never called, so isPlaying is true here because of the one-shots alone. After 15
    // frames (0.3 s) the short one is over and the long one holds it true; after 25 (0.5 s) both
    // are done.
    channel.PlayOneShot(Tone(0.2f, 1, -1, "short"));
    channel.PlayOneShot(Tone(0.4f, 1, -1, "long"));
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_EQ(channel.clip(), main);  // the channel's own clip is untouched
    Frames(15);
    EXPECT_TRUE(channel.isPlaying());
    Frames(10);
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, OneShotVolumeScalesWithTheChannel) {
    auto clip = Tone(1.0f);
    channel.PlayOneShot(clip, 1.0f);
    Frames(3);
    const float full = AudioDevice::LastMixLevels().left;
    // Stop ends one-shots as well, so the second measurement does not contain the first sound.
    channel.Stop();
    EXPECT_FALSE(channel.isPlaying());
    channel.SetVolume(0.5f);
    channel.PlayOneShot(clip, 0.5f);
    Frames(3);
    // Channel volume and one-shot volume multiply: 0.5 times 0.5 gives a quarter of the full
    // level.
    EXPECT_NEAR(AudioDevice::LastMixLevels().left, full * 0.25f, full * 0.03f);
}

TEST_F(AudioChannelTest, PauseHoldsOneShotsToo) {
    channel.PlayOneShot(Tone(0.3f));
    Frames(5);
    channel.Pause();
    EXPECT_TRUE(channel.isPaused());
    Frames(50);
    channel.UnPause();
    // The one-shot had played 0.1 s before the pause. Nine frames bring it to 0.28 s of its 0.3 s,
    // and two more end it.
    Frames(9);
    EXPECT_TRUE(channel.isPlaying());
    Frames(2);
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, ManyOneShotsInARowDoNotRunOutOfVoices) {
    auto pop = Tone(0.05f);
    for (int i = 0; i < 1000; ++i) {
        channel.PlayOneShot(pop);
        // Three frames are 0.06 s, longer than the 0.05 s pop, so each one is over before the next
        // starts. What is tested is that finished voices become free again, not how many can sound
        // together.
        Frames(3);
    }
    channel.PlayOneShot(pop);
    EXPECT_TRUE(channel.isPlaying());
}

// ---- Lifetime ----

TEST_F(AudioChannelTest, ReleasedChannelPlaysAgainWithItsSettings) {
    channel.SetClip(Tone(0.5f));
    channel.SetLoop(true);
    channel.Play();
    channel.Release();
    EXPECT_FALSE(channel.isPlaying());
    channel.Play();
    // One second is two full passes of the clip, so still playing afterwards shows that both clip
    // and loop setting outlived Release.
    Frames(50);
    EXPECT_TRUE(channel.isPlaying());
}

TEST_F(AudioChannelTest, ChannelSurvivesTheDeviceClosingAndReopening) {
    channel.SetClip(Tone(0.5f));
    channel.SetVolume(0.5f);
    channel.Play();
    Frames(5);
    AudioDevice::Close();
    EXPECT_FALSE(channel.isPlaying());
    ASSERT_TRUE(AudioDevice::Open(AudioOutput::Silent));
    // Reopening does not bring the sound back; it takes a new Play, which uses the clip and volume
    // the channel kept.
    EXPECT_FALSE(channel.isPlaying());
    channel.Play();
    Frames(20);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_FLOAT_EQ(channel.volume(), 0.5f);
    Frames(10);
    EXPECT_FALSE(channel.isPlaying());
}

TEST_F(AudioChannelTest, ChannelOutlivedByItsClipOrTheOtherWayRound) {
    auto clip = Tone(0.5f);
    {
        // First case: the channel is destroyed in mid-play while its clip lives on.
        AudioChannel shortLived;
        shortLived.SetClip(clip);
        shortLived.Play();
        Frames(2);
    }
    // Watches the second clip without owning it, so expired() tells when the last owner has let
    // go.
    std::weak_ptr<AudioClip> gone;
    {
        auto temporary = Tone(0.5f);
        gone = temporary;
        channel.SetClip(temporary);
        channel.Play();
    }
    Frames(2);
    EXPECT_TRUE(channel.isPlaying());  // the channel keeps its clip alive
    channel.SetClip(clip);
    // No frame runs between SetClip and this check, so the old clip must be released by the time
    // SetClip returns.
    EXPECT_TRUE(gone.expired());
    channel.Play();
    EXPECT_TRUE(channel.isPlaying());
}

}  // namespace
}  // namespace tb
