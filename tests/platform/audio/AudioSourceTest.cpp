/*
 * Checks AudioSource as a component in a World, where object and component state decide whether it
 * may sound. AudioSystem::Install ties the silent device to the world, after which each Tick both
 * runs the frame and mixes its sound. Tests therefore advance time through the world and never
 * call the device directly. Sources live on objects the world owns, so deactivating, destroying or
 * tearing down has to silence them. The device is static and outlives each world.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {
namespace {

using testing_audio::Tone;

// A world on a 50 fps fixed clock whose frame loop mixes the silent device.
class AudioSourceTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override {
        AudioSystem::Install(world, AudioOutput::Silent);
        world.SetFixedFrameTime(0.02f);
    }
    // Ticks the world instead of advancing the device, so sound moves only through the installed
    // AudioSystem.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(0.02f);
    }
    // The world owns the object and its source. The returned reference is good only while that
    // object exists.
    AudioSource& Source(const char* name, float clipSeconds) {
        auto& source = world.CreateObject(name).AddComponent<AudioSource>();
        source.SetClip(Tone(clipSeconds));
        return source;
    }
};

TEST_F(AudioSourceTest, HalfSecondClipPlaysAtPointFourAndNotAtPointSix) {
    AudioSource& source = Source("speaker", 0.5f);
    source.Play();
    Frames(20);
    EXPECT_TRUE(source.isPlaying());
    Frames(10);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, InstallingTwiceKeepsOneClock) {
    AudioSystem& again = AudioSystem::Install(world, AudioOutput::Silent);
    // The second Install hands back the system already in the world instead of adding another.
    EXPECT_EQ(&again, world.GetSystem<AudioSystem>());
    AudioSource& source = Source("speaker", 0.5f);
    source.Play();
    Frames(13);  // two systems would mix 0.52 s here
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingFrameAfterFrame) {
    AudioSource& source = Source("speaker", 0.5f);
    source.SetLoop(true);
    source.Play();
    // 300 frames are 6 s, or twelve passes of the clip. Checking after every frame catches even a
    // short gap where one pass meets the next.
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        ASSERT_TRUE(source.isPlaying()) << "frame " << i;
    }
}

TEST_F(AudioSourceTest, VolumeAboveOneReadsOne) {
    AudioSource& source = Source("speaker", 0.5f);
    source.SetVolume(1.7f);
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffStopsTheSound) {
    AudioSource& source = Source("speaker", 1.0f);
    source.Play();
    Frames(5);
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.isPaused());
    Frames(1);
    EXPECT_EQ(AudioDevice::LastMixLevels().left, 0.0f);
    source.gameObject().SetActive(true);
    // playOnAwake is not set on this source, so waking the object does not start it.
    EXPECT_FALSE(source.isPlaying());  // it does not come back by itself
}

TEST_F(AudioSourceTest, SwitchingTheComponentOffStopsTheSound) {
    AudioSource& source = Source("speaker", 1.0f);
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SwitchedOffSourceWarnsAndStaysSilent) {
    AudioSource& source = Source("speaker", 1.0f);
    source.gameObject().SetActive(false);
    LogCapture log;
    source.Play();
    source.PlayOneShot(Tone(0.2f));
    EXPECT_FALSE(source.isPlaying());
    // One warning for Play and one for PlayOneShot: each refused call reports itself.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can not play a disabled audio source"), 2);
}

TEST_F(AudioSourceTest, DestroyedObjectFallsSilentAtTheEndOfTheFrame) {
    AudioSource& source = Source("speaker", 1.0f);
    source.SetLoop(true);
    source.Play();
    Frames(2);
    ASSERT_GT(AudioDevice::LastMixLevels().left, 0.1f);
    Destroy(source.gameObject());
    // A single Tick has to cover both the removal and a mix without the source, even though the
    // sound was looping.
    Frames(1);
    EXPECT_EQ(AudioDevice::LastMixLevels().left, 0.0f);
}

TEST_F(AudioSourceTest, PausedSourceGoesOnWhereItWas) {
    AudioSource& source = Source("speaker", 0.5f);
    source.Play();
    Frames(10);
    source.Pause();
    Frames(50);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    source.UnPause();
    // 10 frames before the pause and 14 after make 0.48 s of sound; the 50 frames between count
    // for nothing.
    Frames(14);
    EXPECT_TRUE(source.isPlaying());
    Frames(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheBuiltObjectWakes) {
    AudioSource* source = nullptr;
    {
        // Objects made in this scope wake when it closes. That is why playOnAwake and the clip can
        // be set after AddComponent and still take effect.
        World::Construction build(world);
        source = &world.CreateObject("hum").AddComponent<AudioSource>();
        source->playOnAwake = true;
        source->SetClip(Tone(0.5f));
        EXPECT_FALSE(source->isPlaying());
    }
    EXPECT_TRUE(source->isPlaying());
    source->gameObject().SetActive(false);
    // Waking again starts the sound again, unlike a source without playOnAwake, which stays
    // stopped.
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, SoundsWithObjectsOfTheirOwnOverlapAndEachEndsOnTime) {
    // Two sounds started in the same frame, each on an object that lives for its clip.
    AudioSource& shortPop = Source("pop a", 0.1f);
    AudioSource& longPop = Source("pop b", 0.3f);
    // These refs turn false once their object is destroyed. After that the matching AudioSource
    // reference must not be used, so the later checks ask a and b first.
    const Ref<GameObject> a = shortPop.gameObject();
    const Ref<GameObject> b = longPop.gameObject();
    shortPop.Play();
    longPop.Play();
    // The object is destroyed after its clip's length. Frame 6 is 0.12 s, past the 0.1 s pop, and
    // frame 16 is 0.32 s, past the 0.3 s one.
    Destroy(*a, shortPop.clip()->length());
    Destroy(*b, longPop.clip()->length());
    Frames(4);
    EXPECT_TRUE(shortPop.isPlaying());
    EXPECT_TRUE(longPop.isPlaying());
    Frames(2);
    EXPECT_FALSE(a);
    ASSERT_TRUE(b);
    EXPECT_TRUE(longPop.isPlaying());
    Frames(10);
    EXPECT_FALSE(b);
}

// A whole scene of sounding sources (clips and one-shots) goes with its world
// mid-play: the device falls silent and the next world's sources still sound.
TEST(AudioTeardownTest, SceneOfSourcesTearsDownWhilePlayingAndTheNextSceneStillSounds) {
    {
        World world;
        AudioSystem::Install(world, AudioOutput::Silent);
        for (int i = 0; i < 20; ++i) {
            auto& source = world.CreateObject("speaker").AddComponent<AudioSource>();
            source.SetClip(Tone(2.0f));
            source.Play();
            // The one-shot plays the same clip on top of the source's own, so 20 sources make 40
            // sounds at teardown.
            source.PlayOneShot(source.clip());
        }
        for (int i = 0; i < 3; ++i) world.Tick(0.02f);
        ASSERT_GT(AudioDevice::LastMixLevels().left, 0.1f);
    }
    World next;
    AudioSystem::Install(next, AudioOutput::Silent);
    // The level describes the last mix, so a frame must run before it can show that the old
    // world's sounds are gone.
    next.Tick(0.02f);
    EXPECT_EQ(AudioDevice::LastMixLevels().left, 0.0f);
    auto& source = next.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(Tone(1.0f));
    source.Play();
    next.Tick(0.02f);
    next.Tick(0.02f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(AudioDevice::LastMixLevels().left, 0.1f);
}

}  // namespace
}  // namespace tb
