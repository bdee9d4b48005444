/*
 * Checks the device that all channels share: opening and closing, the count of mixed frames, and
 * the master volume and pause that AudioListener also sets. Sounds are started through an
 * AudioChannel, time is advanced by Frames or Advance, and the result is read from MixedFrames and
 * LastMixLevels. The device's state is static, so the fixture has to reset it around every test.
 */
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <limits>

#include "AudioTestClips.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

using testing_audio::Frames;
using testing_audio::Tone;

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening the same kind again keeps the running device and its frame count, so it must be
        // closed first for MixedFrames to start at 0.
        AudioDevice::Close();
        ASSERT_TRUE(AudioDevice::Open(AudioOutput::Silent));
    }
    // Volume and pause belong to the device, not to a test, and would otherwise carry over into
    // the next one.
    void TearDown() override {
        AudioDevice::SetMasterVolume(1);
        AudioDevice::SetPaused(false);
    }
};

TEST_F(AudioDeviceTest, SilentDeviceMixesExactlyTheClockTime) {
    EXPECT_TRUE(AudioDevice::IsOpen());
    EXPECT_TRUE(AudioDevice::IsSilent());
    EXPECT_EQ(AudioDevice::MixedFrames(), 0);
    Frames(60, 1.0 / 60.0);
    EXPECT_EQ(AudioDevice::MixedFrames(), 44100);  // fractions of a frame carried, none lost
    Frames(7, 1.0 / 7.0);
    EXPECT_EQ(AudioDevice::MixedFrames(), 2 * 44100);
}

TEST_F(AudioDeviceTest, NonsenseFrameTimesMixNothing) {
    AudioDevice::Advance(-1);
    AudioDevice::Advance(0);
    AudioDevice::Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(AudioDevice::MixedFrames(), 0);
}

TEST_F(AudioDeviceTest, SpeakersOpenSomethingThatPlays) {
    AudioDevice::Close();
    ASSERT_TRUE(AudioDevice::Open(AudioOutput::Speakers));  // the silent mix when there is no sound card
    EXPECT_TRUE(AudioDevice::IsOpen());
    EXPECT_FALSE(AudioDevice::DeviceName().empty());
    AudioChannel channel;
    channel.SetClip(Tone(2.0f));
    channel.Play();
    EXPECT_TRUE(channel.isPlaying());
}

TEST_F(AudioDeviceTest, FirstSoundOpensTheDeviceByItself) {
    AudioDevice::Close();
    AudioChannel channel;
    channel.SetClip(Tone(2.0f));
    // The device is closed at this point, so Play itself has to open it.
    channel.Play();
    EXPECT_TRUE(AudioDevice::IsOpen());
    EXPECT_TRUE(channel.isPlaying());
}

TEST_F(AudioDeviceTest, OpeningTheSameKindAgainKeepsWhatPlays) {
    AudioChannel channel;
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(5);
    EXPECT_TRUE(AudioDevice::Open(AudioOutput::Silent));
    EXPECT_TRUE(channel.isPlaying());
    // One frame of 0.02 s is 882 sample frames at 44100 Hz. The count going on from there shows
    // that the device was not restarted.
    EXPECT_EQ(AudioDevice::MixedFrames(), 5 * 882);
}

TEST_F(AudioDeviceTest, MasterVolumeScalesEverySoundAndSurvivesReopening) {
    AudioChannel channel;
    channel.SetClip(Tone(5.0f));
    channel.Play();
    Frames(3);
    const float full = AudioDevice::LastMixLevels().left;
    ASSERT_GT(full, 0.1f);
    AudioListener::SetVolume(0.5f);
    Frames(3);
    EXPECT_NEAR(AudioDevice::LastMixLevels().left, full * 0.5f, full * 0.05f);
    AudioListener::SetVolume(3.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    // Zero is set before closing, so silence after reopening shows that the volume was kept. The
    // channel still counts as playing: volume affects only what is heard.
    AudioListener::SetVolume(0.0f);
    AudioDevice::Close();
    ASSERT_TRUE(AudioDevice::Open(AudioOutput::Silent));
    channel.Play();
    Frames(3);
    EXPECT_EQ(AudioDevice::LastMixLevels().left, 0.0f);
    EXPECT_TRUE(channel.isPlaying());
}

TEST_F(AudioDeviceTest, PauseHoldsEverySoundWhereItIs) {
    AudioChannel channel;
    channel.SetClip(Tone(0.5f));
    channel.Play();
    Frames(10);
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    Frames(100);
    EXPECT_TRUE(channel.isPlaying());  // held, not paused one by one
    EXPECT_NEAR(channel.time(), 0.2f, 0.01f);
    AudioListener::SetPause(false);
    Frames(14);
    EXPECT_TRUE(channel.isPlaying());
    Frames(2);
    EXPECT_FALSE(channel.isPlaying());
}

// Runs one script twice from a freshly opened device and compares the levels exactly, without a
// tolerance. Any state left over from the first run would make them differ.
TEST_F(AudioDeviceTest, SameScriptMixesTheSameSound) {
    auto run = [] {
        AudioDevice::Close();
        AudioDevice::Open(AudioOutput::Silent);
        AudioChannel channel;
        channel.SetClip(Tone(0.3f));
        std::vector<float> levels;
        for (int frame = 0; frame < 40; ++frame) {
            // Seven frames are about 0.12 s, shorter than the 0.3 s clip, so these calls after the
            // first restart a sound in mid-play. The pan meanwhile steps through -1, -0.5, 0, 0.5
            // and 1.
            if (frame % 7 == 0) channel.Play();
            channel.SetPanStereo(float(frame % 5) / 2.0f - 1.0f);
            AudioDevice::Advance(1.0 / 60.0);
            levels.push_back(AudioDevice::LastMixLevels().left);
            levels.push_back(AudioDevice::LastMixLevels().right);
        }
        return levels;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace tb
