#include "audio/SoundManagerPernix_9.h"

#include <gtest/gtest.h>

#include <utility>

#include "assets/SoundClips.h"
#include "audio/EventsInAnimSounds.h"
#include "audio/vibratoins.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "state/GameManager.h"

namespace tb {
namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    World world;
    SoundManagerPernix_9* sound = nullptr;

    void SetUp() override {
        GameManager::ResetForLaunch();
        world.SetFixedFrameTime(1.f / 60.f);
        world.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Silent));
        Haptics::Install(world);
        sound = &MakeManager("Sound");
    }
    void TearDown() override { GameManager::ResetForLaunch(); }

    SoundManagerPernix_9& MakeManager(const char* name) {
        World::Construction build(world);
        GameObject& o = world.CreateObject(name);
        auto& m = o.AddComponent<SoundManagerPernix_9>();
        m.efxSource = o.AddComponent<AudioSource>();
        m.musicSource = o.AddComponent<AudioSource>();
        m.efxBackgrondSource = o.AddComponent<AudioSource>();
        m.efxBackgrondSource2 = o.AddComponent<AudioSource>();
        m.click = SoundClips::Get("click");
        m.clickSound = SoundClips::Get("clickSound");
        m.BG1 = SoundClips::Get("BG1");
        m.BG3 = SoundClips::Get("BG3");
        m.bubbles = SoundClips::Get("bubbles");
        m.mixing = SoundClips::Get("mixing");
        m.PenguinDive = SoundClips::Get("PenguinDive");
        m.doggySound = SoundClips::Get("doggySound");
        m.PropallerPlane = SoundClips::Get("PropallerPlane");
        m.POp = SoundClips::POp();
        return m;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
};

TEST_F(SoundManagerTest, StartsWithItsHandOverDefaults) {
    EXPECT_EQ(SoundManagerPernix_9::instance.Get(), sound);
    EXPECT_EQ(sound->SceneName, "MainMenu");
    EXPECT_TRUE(sound->Noads);
    EXPECT_FLOAT_EQ(sound->lowPitchRange, 0.95f);
    EXPECT_FLOAT_EQ(sound->highPitchRange, 1.05f);
}

TEST_F(SoundManagerTest, PlaySingleLeavesTheClipStillPlayingAndRestartsAFinishedOne) {
    sound->PlaySingle(sound->click);
    Frames(3);
    const float into = sound->efxSource->time();
    ASSERT_GT(into, 0.f);
    sound->PlaySingle(sound->click);  // still sounding: not cut off and started again
    EXPECT_TRUE(sound->efxSource->isPlaying());
    EXPECT_GE(sound->efxSource->time(), into);

    Frames(120);  // the click has long finished, but it is still the channel's clip
    ASSERT_FALSE(sound->efxSource->isPlaying());
    ASSERT_EQ(sound->efxSource->clip(), sound->click);
    sound->PlaySingle(sound->click);
    EXPECT_TRUE(sound->efxSource->isPlaying());
    EXPECT_LT(sound->efxSource->time(), into);

    sound->StopPlaySingle();  // a stopped one plays again too
    sound->PlaySingle(sound->click);
    EXPECT_TRUE(sound->efxSource->isPlaying());
}

TEST_F(SoundManagerTest, AHeldLoopingEffectIsNotRestartedByItsOwnPlaySingle) {
    sound->PlaySingle(sound->mixing);
    sound->PlayMusicInLoop(true);
    Frames(int(sound->mixing->length() * 60) + 30);  // past its end: it loops on
    ASSERT_TRUE(sound->efxSource->isPlaying());
    const float into = sound->efxSource->time();
    sound->PlaySingle(sound->mixing);
    EXPECT_TRUE(sound->efxSource->loop());
    EXPECT_GE(sound->efxSource->time(), into);
}

// The dog's, penguin's and plane's tricks: every tap of a visit is heard, not
// only the first.
TEST_F(SoundManagerTest, ATrickSoundPlaysOnEveryTapOnceTheLastHasEnded) {
    World::Construction build(world);
    auto& events = world.CreateObject("Toy").AddComponent<EventsInAnimSounds>();
    const std::pair<const char*, ClipRef> tricks[] = {
        {"penguinSound", sound->PenguinDive}, {"DoggySound", sound->doggySound}, {"jahazSound", sound->PropallerPlane}};
    for (const auto& [event, clip] : tricks) {
        for (int tap = 1; tap <= 3; ++tap) {
            events.CallOperation(event);
            EXPECT_TRUE(sound->efxSource->isPlaying()) << event << " tap " << tap;
            EXPECT_EQ(sound->efxSource->clip(), clip) << event;
            Frames(int(clip->length() * 60) + 2);
            EXPECT_FALSE(sound->efxSource->isPlaying()) << event;
        }
    }
}

TEST_F(SoundManagerTest, SoundSwitchOffLeavesTheCurrentEffectPlaying) {
    sound->PlaySingle(sound->click);
    GameManager::soundOn = false;
    sound->PlaySingle(sound->clickSound);
    EXPECT_EQ(sound->efxSource->clip(), sound->click);
    EXPECT_TRUE(sound->efxSource->isPlaying());
}

TEST_F(SoundManagerTest, MusicSwitchGatesTheBackgroundLoopAndSoundSwitchTheAmbience) {
    GameManager::musicnOn = false;
    sound->PlayMusicEfxBGInLoop(sound->BG1);
    EXPECT_EQ(sound->efxBackgrondSource->clip(), nullptr);
    EXPECT_FALSE(sound->efxBackgrondSource->isPlaying());
    sound->PlayMusicEfxBG2InLoop(sound->bubbles);  // ambience follows the sound switch
    EXPECT_TRUE(sound->efxBackgrondSource2->isPlaying());
    GameManager::soundOn = false;
    sound->StopPlayingEfxBG2MusicWithVolume();
    sound->PlayMusicEfxBG2InLoop(sound->bubbles);
    EXPECT_FALSE(sound->efxBackgrondSource2->isPlaying());

    GameManager::musicnOn = true;
    sound->PlayMusicEfxBGInLoop(sound->BG1);
    EXPECT_TRUE(sound->efxBackgrondSource->isPlaying());
    EXPECT_TRUE(sound->efxBackgrondSource->loop());
    EXPECT_FLOAT_EQ(sound->efxBackgrondSource->volume(), 0.1f);
}

TEST_F(SoundManagerTest, StopBackgroundMusicOnlyWhileMusicIsOff) {
    sound->ChangeBackgroundMusic(sound->BG3);
    sound->PlayBackgroundMusic();
    ASSERT_TRUE(sound->musicSource->isPlaying());
    sound->StopBackgroundMusic();
    EXPECT_TRUE(sound->musicSource->isPlaying());
    GameManager::musicnOn = false;
    sound->StopBackgroundMusic();
    EXPECT_FALSE(sound->musicSource->isPlaying());
}

TEST_F(SoundManagerTest, IndependentSoundsOverlapAndGoAfterTheirClip) {
    const ClipRef& a = sound->POp[0];
    const ClipRef& b = sound->POp[1];
    size_t before = world.objects().size();
    sound->PlayIndependentSound(a);
    sound->PlayIndependentSound(b);
    ASSERT_EQ(world.objects().size(), before + 2);
    auto holders = world.FindObjectsOfType<AudioSource>();
    int playing = 0;
    for (AudioSource* s : holders) playing += s->isPlaying() && (s->clip() == a || s->clip() == b);
    EXPECT_EQ(playing, 2);
    float longest = std::max(a->length(), b->length());
    Frames(int(longest * 60) + 2);
    EXPECT_EQ(world.objects().size(), before);
}

TEST_F(SoundManagerTest, IndependentSoundFollowsTheSwitchButTheRandomPitchOneDoesNot) {
    GameManager::soundOn = false;
    size_t before = world.objects().size();
    sound->PlayIndependentSound(sound->POp[0]);
    EXPECT_EQ(world.objects().size(), before);
    sound->PlayIndependentSoundRandomPitch(sound->POp[0], 0.9f, 1.1f);
    EXPECT_EQ(world.objects().size(), before + 1);
}

TEST_F(SoundManagerTest, ASecondManagerIsRemovedAndTheFirstKeepsServing) {
    SoundManagerPernix_9& second = MakeManager("Sound again");
    Ref<SoundManagerPernix_9> secondRef = second;
    Frames(1);
    EXPECT_EQ(SoundManagerPernix_9::instance.Get(), sound);
    EXPECT_FALSE(secondRef);
    EXPECT_NE(GameObject::Find("Sound again"), nullptr);  // its object and sources stay
}

TEST_F(SoundManagerTest, RandomizeSfxOfAnEmptyListPlaysNothing) {
    sound->RandomizeSfx({});
    EXPECT_FALSE(sound->efxSource->isPlaying());
    sound->RandomizeSfx(sound->POp);
    EXPECT_TRUE(sound->efxSource->isPlaying());
    EXPECT_GE(sound->efxSource->pitch(), 0.95f);
    EXPECT_LE(sound->efxSource->pitch(), 1.05f);
}

TEST_F(SoundManagerTest, AnimationEventPlaysItsClipAndPulsesUnlessVibrationIsOff) {
    World::Construction build(world);
    auto& events = world.CreateObject("Penguin").AddComponent<EventsInAnimSounds>();
    GameManager::vibrationOn = false;
    events.CallOperation("penguinSound");
    EXPECT_EQ(sound->efxSource->clip(), sound->PenguinDive);
    EXPECT_EQ(Haptics::Current()->TotalCount(), 0);
    GameManager::vibrationOn = true;
    GameManager::soundOn = false;
    vibratoins::Vibrate();
    EXPECT_EQ(Haptics::Current()->Count(HapticType::LightImpact), 1);
}

}  // namespace
}  // namespace tb
