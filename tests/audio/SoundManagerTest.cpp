/*
 * Drives the sound manager in a small world with silent audio output and checks which source plays
 * which clip, and when. The fixture wires a manager by hand; a test then calls its play and stop
 * methods, advances time with Frames and reads the state of the sources. The switches in
 * GameManager are static and shared by all tests, so they are reset before and after each one.
 * Loudness is measured on the mixed output itself, which HeardMix collects while it lives.
 */
#include "audio/SoundManagerPernix_9.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "assets/SoundClips.h"
#include "audio/EventsInAnimSounds.h"
#include "audio/vibratoins.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/haptics/Haptics.h"
#include "state/GameManager.h"

namespace tb {
namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    World world;
    // Points at a component that belongs to the world, so it is valid only as long as the world
    // keeps that component.
    SoundManagerPernix_9* sound = nullptr;

    void SetUp() override {
        GameManager::ResetForLaunch();
        world.SetFixedFrameTime(1.f / 60.f);
        world.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Silent));
        // Gives Haptics::Current() an instance whose pulse counts the last test reads.
        Haptics::Install(world);
        sound = &MakeManager("Sound");
    }
    // The switches outlive the fixture, so a test that turned sound or music off would otherwise
    // leave it off for the next.
    void TearDown() override { GameManager::ResetForLaunch(); }

    // Builds an object with the manager and its four sources and fills in the clips, all inside
    // one Construction scope. SetUp uses it for the first manager, and the duplicate test calls it
    // again for a second.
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
        m.BG2 = SoundClips::Get("BG2");
        m.BG3 = SoundClips::Get("BG3");
        m.FinalApearance = SoundClips::Get("FinalApearance");
        m.pointerDownSound = SoundClips::Get("pointerDownSound");
        m.pointerUpSound = SoundClips::Get("pointerUpSound");
        m.bubbles = SoundClips::Get("bubbles");
        m.mixing = SoundClips::Get("mixing");
        m.PenguinDive = SoundClips::Get("PenguinDive");
        m.doggySound = SoundClips::Get("doggySound");
        m.PropallerPlane = SoundClips::Get("PropallerPlane");
        m.POp = SoundClips::POp();
        return m;
    }
    // Sixty frames make one second. Tests that wait for a clip run int(length * 60) + 2 frames:
    // the cast drops a partial frame and the 2 more than make up for it, so 0.51 s becomes 30 + 2
    // = 32 frames.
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
    // Three frames in, about 0.05 s; the checks below use this position to tell a sound that went
    // on from one that began again.
    const float into = sound->efxSource->time();
    ASSERT_GT(into, 0.f);
    sound->PlaySingle(sound->click);  // still sounding: not cut off and started again
    EXPECT_TRUE(sound->efxSource->isPlaying());
    EXPECT_GE(sound->efxSource->time(), into);

    Frames(120);  // the click has long finished, but it is still the channel's clip
    ASSERT_FALSE(sound->efxSource->isPlaying());
    // This is the case that matters: the clip is still set but no longer playing, so comparing
    // clips alone would wrongly refuse to play it again.
    ASSERT_EQ(sound->efxSource->clip(), sound->click);
    sound->PlaySingle(sound->click);
    EXPECT_TRUE(sound->efxSource->isPlaying());
    // A position before the earlier mark shows that the clip began from its start.
    EXPECT_LT(sound->efxSource->time(), into);

    sound->StopPlaySingle();  // a stopped one plays again too
    sound->PlaySingle(sound->click);
    EXPECT_TRUE(sound->efxSource->isPlaying());
}

TEST_F(SoundManagerTest, AHeldLoopingEffectIsNotRestartedByItsOwnPlaySingle) {
    sound->PlaySingle(sound->mixing);
    sound->PlayMusicInLoop(true);
    // Half a second more than one pass, so the source can only still be playing because it loops.
    Frames(int(sound->mixing->length() * 60) + 30);  // past its end: it loops on
    ASSERT_TRUE(sound->efxSource->isPlaying());
    const float into = sound->efxSource->time();
    sound->PlaySingle(sound->mixing);
    // PlaySingle must leave the loop flag alone as well as the position.
    EXPECT_TRUE(sound->efxSource->loop());
    EXPECT_GE(sound->efxSource->time(), into);
}

// The dog's, penguin's and plane's tricks: every tap of a visit is heard, not
// only the first.
TEST_F(SoundManagerTest, ATrickSoundPlaysOnEveryTapOnceTheLastHasEnded) {
    World::Construction build(world);
    // The component is handed no manager here, yet its sounds are expected on the efxSource of the
    // fixture's manager.
    auto& events = world.CreateObject("Toy").AddComponent<EventsInAnimSounds>();
    const std::pair<const char*, ClipRef> tricks[] = {
        {"penguinSound", sound->PenguinDive}, {"DoggySound", sound->doggySound}, {"jahazSound", sound->PropallerPlane}};
    for (const auto& [event, clip] : tricks) {
        for (int tap = 1; tap <= 3; ++tap) {
            events.CallOperation(event);
            EXPECT_TRUE(sound->efxSource->isPlaying()) << event << " tap " << tap;
            EXPECT_EQ(sound->efxSource->clip(), clip) << event;
            // Waiting for the end makes the next tap meet a finished source that still holds the
            // same clip.
            Frames(int(clip->length() * 60) + 2);
            EXPECT_FALSE(sound->efxSource->isPlaying()) << event;
        }
    }
}

// What the speakers would play while it lives, as RMS in dB of full scale.
class HeardMix {
public:
    // The tap captures this, so the object must stay where it was made and the destructor has to
    // remove the tap before the samples go away. The tests make a new one in each pass of a loop,
    // so the old one is gone before the next registers.
    HeardMix() {
        AudioDevice::SetMixTap([this](const float* stereo, int frames) {
            // A frame is a left and right pair, hence two floats for each.
            samples_.insert(samples_.end(), stereo, stereo + 2 * frames);
        });
    }
    ~HeardMix() { AudioDevice::SetMixTap(nullptr); }
    // Over the first `seconds` heard.
    double RmsDb(double seconds) const {
        // Converts seconds to floats and caps them at what was heard: at a rate of 48000, half a
        // second is 24000 frames or 48000 floats.
        const size_t n = std::min(samples_.size(), size_t(seconds * AudioDevice::MixFrequency()) * 2);
        double energy = 0;
        for (size_t i = 0; i < n; ++i) energy += double(samples_[i]) * samples_[i];
        // Ten times the log of the mean square equals twenty times the log of the RMS, so an RMS
        // of 0.1 gives -20 dB. The inner max avoids dividing by zero when nothing was heard, and
        // the floor turns silence into -200 dB instead of minus infinity.
        return 10 * std::log10(std::max(energy / double(std::max<size_t>(n, 1)), 1e-20));
    }

private:
    std::vector<float> samples_;
};

// The menu's button sounds as a tap plays them, against every tune at the
// volume its scene plays it at (the scene music at 0.1, the loading tune
// raised to 1 by the loading screen): the music sits 6 to 10 dB under the
// taps, heard beneath them and not lost.
TEST_F(SoundManagerTest, MusicSitsSixToTenDecibelsUnderTheButtonSoundsAtTheVolumesItPlaysAt) {
    double buttons = 0;
    const ClipRef taps[] = {sound->click, sound->pointerDownSound, sound->pointerUpSound, sound->clickSound};
    for (const ClipRef& tap : taps) {
        // Made before the sound starts, so the clip is heard from its first sample.
        HeardMix mix;
        sound->PlaySingle(tap);
        Frames(int(tap->length() * 60) + 2);
        // Averages the decibel values, not the energies: taps at -20, -20, -24 and -24 dB give
        // -22. Only the clip's own length is measured, so the extra frames do not dilute it.
        buttons += mix.RmsDb(tap->length()) / std::size(taps);
    }
    struct Tune {
        const char* name;
        ClipRef clip;
        bool raised;  // the loading screen's full volume
    };
    for (const Tune& tune : {Tune{"BG1", sound->BG1, false}, Tune{"BG2", sound->BG2, false},
                             Tune{"FinalApearance", sound->FinalApearance, false}, Tune{"BG3", sound->BG3, true}}) {
        // Ends the previous tune before the new HeardMix starts listening.
        sound->StopPlayingEfxBGMusicWithVolume();
        HeardMix mix;
        sound->PlayMusicEfxBGInLoop(tune.clip);
        // This must follow the play call, which sets the volume to 0.1 and would undo an earlier
        // change. Going from 0.1 to 1 raises the tune by 20 dB.
        if (tune.raised) sound->efxBackgrondSource->SetVolume(1);
        Frames(int(tune.clip->length() * 60) + 2);
        // Positive when the tune is quieter: taps at -20 dB and a tune at -28 dB give 8, inside
        // the range.
        const double under = buttons - mix.RmsDb(tune.clip->length());
        EXPECT_GE(under, 6) << tune.name << " is too loud against the taps";
        EXPECT_LE(under, 10) << tune.name << " is lost under the taps";
    }
}

TEST_F(SoundManagerTest, SoundSwitchOffLeavesTheCurrentEffectPlaying) {
    sound->PlaySingle(sound->click);
    GameManager::soundOn = false;
    // With the switch off the call must do nothing at all, neither swap the clip nor stop the one
    // already sounding.
    sound->PlaySingle(sound->clickSound);
    EXPECT_EQ(sound->efxSource->clip(), sound->click);
    EXPECT_TRUE(sound->efxSource->isPlaying());
}

TEST_F(SoundManagerTest, MusicSwitchGatesTheBackgroundLoopAndSoundSwitchTheAmbience) {
    GameManager::musicnOn = false;
    sound->PlayMusicEfxBGInLoop(sound->BG1);
    // The switch is checked before the clip is assigned, so the source stays empty and not merely
    // silent.
    EXPECT_EQ(sound->efxBackgrondSource->clip(), nullptr);
    EXPECT_FALSE(sound->efxBackgrondSource->isPlaying());
    sound->PlayMusicEfxBG2InLoop(sound->bubbles);  // ambience follows the sound switch
    EXPECT_TRUE(sound->efxBackgrondSource2->isPlaying());
    GameManager::soundOn = false;
    // The ambience from above is still playing, and the check below would fail unless it were
    // stopped first.
    sound->StopPlayingEfxBG2MusicWithVolume();
    sound->PlayMusicEfxBG2InLoop(sound->bubbles);
    EXPECT_FALSE(sound->efxBackgrondSource2->isPlaying());

    // The sound switch is still off here, so the tune also shows that music does not depend on it.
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
    // Ignored while music is on, so a caller has to clear the music switch before this stops
    // anything.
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
    // Each independent sound gets an object of its own, which is what lets two overlap without
    // taking the manager's efxSource.
    ASSERT_EQ(world.objects().size(), before + 2);
    auto holders = world.FindObjectsOfType<AudioSource>();
    int playing = 0;
    // The search also finds the manager's own sources; the clip test leaves those out.
    for (AudioSource* s : holders) playing += s->isPlaying() && (s->clip() == a || s->clip() == b);
    EXPECT_EQ(playing, 2);
    float longest = std::max(a->length(), b->length());
    Frames(int(longest * 60) + 2);
    // The objects are removed once their clips end, so repeated sounds do not pile up in the
    // world.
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
    // The weak-looking reference is taken before the frame runs, because the plain one must not be
    // used once the manager has been removed.
    Ref<SoundManagerPernix_9> secondRef = second;
    Frames(1);
    EXPECT_EQ(SoundManagerPernix_9::instance.Get(), sound);
    EXPECT_FALSE(secondRef);
    // Only the surplus manager component goes.
    EXPECT_NE(GameObject::Find("Sound again"), nullptr);  // its object and sources stay
}

TEST_F(SoundManagerTest, RandomizeSfxOfAnEmptyListPlaysNothing) {
    sound->RandomizeSfx({});
    EXPECT_FALSE(sound->efxSource->isPlaying());
    sound->RandomizeSfx(sound->POp);
    EXPECT_TRUE(sound->efxSource->isPlaying());
    // The pitch is random, so only its bounds can be tested; they are the default lowPitchRange
    // and highPitchRange.
    EXPECT_GE(sound->efxSource->pitch(), 0.95f);
    EXPECT_LE(sound->efxSource->pitch(), 1.05f);
}

TEST_F(SoundManagerTest, AnimationEventPlaysItsClipAndPulsesUnlessVibrationIsOff) {
    World::Construction build(world);
    auto& events = world.CreateObject("Penguin").AddComponent<EventsInAnimSounds>();
    GameManager::vibrationOn = false;
    events.CallOperation("penguinSound");
    EXPECT_EQ(sound->efxSource->clip(), sound->PenguinDive);
    // The clip played without a pulse, and the zero here means the single count below comes from
    // the direct Vibrate call alone.
    EXPECT_EQ(Haptics::Current()->TotalCount(), 0);
    GameManager::vibrationOn = true;
    GameManager::soundOn = false;
    // Sound is off at this point, which shows that vibration follows its own switch.
    vibratoins::Vibrate();
    EXPECT_EQ(Haptics::Current()->Count(HapticType::LightImpact), 1);
}

}  // namespace
}  // namespace tb
