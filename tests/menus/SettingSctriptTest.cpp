/*
 * Drives a settings panel in a loaded menu scene and checks what its switches and links do to the
 * shared flags, the panel's marks, the music, the click and the haptics. The fixture loads the
 * scene, builds the panel by hand and runs one frame before a test starts. The tests then call the
 * panel's methods directly instead of tapping buttons. The switches are static fields of
 * GameManager that keep their values over a scene load, so a test can switch something off, load
 * another scene and build a new panel that starts from that state.
 */
#include "menus/SettingSctript.h"

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ads/ParentGateSupport.h"
#include "platform/services/Application.h"
#include "platform/services/LinkOpener.h"
#include "state/GameManager.h"
#include "state/SceneList.h"

namespace tb {
namespace {

class SettingSctriptTest : public test::MenuWorldTest {
protected:
    SettingSctript* settings = nullptr;
    GameObject *soundOff = nullptr, *musicOff = nullptr, *vibOff = nullptr;
    RecordingLinkOpener links;

    void SetUp() override {
        MenuWorldTest::SetUp();
        // Application is given a pointer to this fixture's own member, so TearDown takes it out
        // again before the fixture is destroyed.
        Application::UseLinkOpener(&links);
        world.LoadSceneNow(Scenes::MainMenu.buildIndex);
        settings = &MakePanel();
        Frames();
    }
    void TearDown() override {
        Application::UseLinkOpener(nullptr);
        MenuWorldTest::TearDown();
    }
    // Each call points soundOff, musicOff and vibOff at the new panel's marks, so after a second
    // call the checks read the new panel and no longer the one in `settings`.
    SettingSctript& MakePanel() {
        World::Construction build(world);
        GameObject& panel = world.CreateObject("Settings");
        auto& s = panel.AddComponent<SettingSctript>();
        soundOff = &world.CreateObject("SoundOff", &panel.transform());
        musicOff = &world.CreateObject("MusicOff", &panel.transform());
        vibOff = &world.CreateObject("VibOff", &panel.transform());
        s.SoundOff = *soundOff;
        s.MusicOff = *musicOff;
        s.viboff = *vibOff;
        s.privacyPolicyLink = "https://toybrew.example/privacy";
        s.moreGamesLink = "market://search?q=pub:Toy+Brew";
        s.rateUsLink = "market://details?id=com.toybrew.game";
        return s;
    }
    // Both halves are needed: a stopped source can still hold the right clip, and a playing one
    // can hold another tune.
    bool MusicPlaying(const ClipRef& clip) const {
        return sound->efxBackgrondSource->isPlaying() && sound->efxBackgrondSource->clip() == clip;
    }
};

TEST_F(SettingSctriptTest, AfterALaunchAllSwitchesAreOnAndNoMarkShows) {
    EXPECT_TRUE(GameManager::soundOn && GameManager::musicnOn && GameManager::vibrationOn);
    EXPECT_FALSE(soundOff->activeSelf());
    EXPECT_FALSE(musicOff->activeSelf());
    EXPECT_FALSE(vibOff->activeSelf());
    EXPECT_TRUE(MusicPlaying(sound->BG1));
}

TEST_F(SettingSctriptTest, APanelStartingWithSwitchesOffShowsTheirMarksAndNoMusic) {
    // The load clears away the panel from SetUp; a second controller beside it would remove
    // itself.
    world.LoadSceneNow(Scenes::MainMenu.buildIndex);
    GameManager::soundOn = GameManager::musicnOn = GameManager::vibrationOn = false;
    // Started by hand, so that the silence checked at the end is the new panel's doing.
    sound->efxBackgrondSource->Play();
    MakePanel();
    Frames();
    EXPECT_TRUE(soundOff->activeSelf());
    EXPECT_TRUE(musicOff->activeSelf());
    EXPECT_TRUE(vibOff->activeSelf());
    EXPECT_FALSE(sound->efxBackgrondSource->isPlaying());
}

// The flag flips before the click is asked for: switching off is already silent, and switching on
// is already heard.
TEST_F(SettingSctriptTest, SwitchingSoundOffPlaysNoClickAndOnPlaysIt) {
    settings->Sounds();
    EXPECT_FALSE(GameManager::soundOn);
    EXPECT_TRUE(soundOff->activeSelf());
    EXPECT_FALSE(sound->efxSource->isPlaying());
    EXPECT_EQ(haptics->Count(HapticType::LightImpact), 1);  // the tap has its own switch
    settings->Sounds();
    EXPECT_TRUE(GameManager::soundOn);
    EXPECT_FALSE(soundOff->activeSelf());
    EXPECT_TRUE(sound->efxSource->isPlaying());
    EXPECT_EQ(sound->efxSource->clip(), sound->clickSound);
}

// The total is checked after switching off, so a haptic of another type would fail the test too.
TEST_F(SettingSctriptTest, SwitchingHapticsOnGivesATapAndOffGivesNone) {
    settings->Vibrations();
    EXPECT_FALSE(GameManager::vibrationOn);
    EXPECT_TRUE(vibOff->activeSelf());
    EXPECT_EQ(haptics->TotalCount(), 0);
    settings->Vibrations();
    EXPECT_TRUE(GameManager::vibrationOn);
    EXPECT_FALSE(vibOff->activeSelf());
    EXPECT_EQ(haptics->Count(HapticType::LightImpact), 1);
}

TEST_F(SettingSctriptTest, SwitchingMusicOffStopsTheTuneAndShowsTheMark) {
    settings->Music();
    EXPECT_FALSE(GameManager::musicnOn);
    EXPECT_TRUE(musicOff->activeSelf());
    EXPECT_FALSE(sound->efxBackgrondSource->isPlaying());
}

// Music switched back on plays the active scene's tune.
struct TuneCase {
    int buildIndex;
    // A pointer to member, because the cases are made before a fixture and its sound manager
    // exist; the test applies it to `sound`.
    ClipRef SoundManagerPernix_9::*tune;  // nullptr: none
};
class SettingsMusicTest : public SettingSctriptTest, public ::testing::WithParamInterface<TuneCase> {};

TEST_P(SettingsMusicTest, MusicSwitchedOnPlaysTheActiveScenesTune) {
    settings->Music();
    ASSERT_FALSE(sound->efxBackgrondSource->isPlaying());
    // The music flag is still off after this load, so the one Music() call below switches it on.
    world.LoadSceneNow(GetParam().buildIndex);
    SettingSctript& panel = MakePanel();
    Frames();
    panel.Music();
    EXPECT_TRUE(GameManager::musicnOn);
    EXPECT_FALSE(musicOff->activeSelf());
    if (GetParam().tune) {
        EXPECT_TRUE(sound->efxBackgrondSource->isPlaying());
        EXPECT_EQ(sound->efxBackgrondSource->clip(), sound->*GetParam().tune);
    } else {
        EXPECT_FALSE(sound->efxBackgrondSource->isPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SettingsMusicTest,
                         ::testing::Values(TuneCase{Scenes::MainMenu.buildIndex, &SoundManagerPernix_9::BG1},
                                           TuneCase{Scenes::Brewlorn.buildIndex, &SoundManagerPernix_9::BG1},
                                           TuneCase{Scenes::Toys.buildIndex, &SoundManagerPernix_9::BG2},
                                           TuneCase{Scenes::Loading.buildIndex, nullptr}));

TEST_F(SettingSctriptTest, LinksOpenWithAClickAndATap) {
    settings->privacyPolicy();
    EXPECT_TRUE(links.Links().empty()) << "nothing opens before a grown-up says yes";
    // The extra 0.1 s is six frames of 1/60 s, so rounding in the summed frame times cannot leave
    // the hold too short.
    testing::HoldParentGate(world, ParentGate::kHoldSeconds + 0.1f, 1.f / 60.f);
    settings->MoreGames();
    testing::HoldParentGate(world, ParentGate::kHoldSeconds + 0.1f, 1.f / 60.f);
    settings->RateUs();
    testing::HoldParentGate(world, ParentGate::kHoldSeconds + 0.1f, 1.f / 60.f);
    EXPECT_EQ(links.Links(), (std::vector<std::string>{"https://toybrew.example/privacy",
                                                       "market://search?q=pub:Toy+Brew",
                                                       "market://details?id=com.toybrew.game"}));
    // One tap for each of the three links; holding the gate adds none.
    EXPECT_EQ(haptics->Count(HapticType::LightImpact), 3);
    EXPECT_EQ(sound->efxSource->clip(), sound->clickSound);
}

TEST_F(SettingSctriptTest, ASecondPanelControllerRemovesItself) {
    GameObject& other = world.CreateObject("Settings 2");
    other.AddComponent<SettingSctript>();
    // No frame runs in between: the second controller is gone as soon as AddComponent returns, and
    // Instance still names the first.
    EXPECT_EQ(other.GetComponent<SettingSctript>(), nullptr);
    EXPECT_EQ(SettingSctript::Instance.Get(), settings);
}

}  // namespace
}  // namespace tb
