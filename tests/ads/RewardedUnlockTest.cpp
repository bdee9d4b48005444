/*
 * Checks what a watched advert gives the player and how a countdown leads up to one. The first
 * fixture runs each test on two kinds of lock overlay, pressing the overlay's button, letting
 * simulated seconds pass and then reading the overlay's state and the stored unlock. The second
 * opens a panel whose label counts down and finds out from the log when an interstitial was shown.
 * Both need the set-up's wait first, so that an advert is loaded before anything asks for it.
 */
#include <gtest/gtest.h>

#include "ads/AdsTestWorld.h"
#include "ads/InGameAdCaller.h"
#include "ads/ItemLockStatus.h"
#include "ads/RewardedButton.h"
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

using A = AdsManager;

// A store that keeps nothing new (a full disk): multi-key writes answer false.
class RefusingStore : public MemoryPreferenceStore {
public:
    // Only this write is refused; the other calls keep the memory store's behaviour, so reads
    // still work and report the item as locked.
    bool SetInts(std::span<const PreferenceWrite>) override { return false; }
};

// The parameter picks the overlay: true for RewardedButton, false for ItemLockStatus.
class RewardedUnlockTest : public tb::testing::AdsTestWorld, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AdsTestWorld::SetUp();
        PlayerPrefs::Use(&prefs);
        Facade([](A& a) {
            a.admobAdPlacement = A::AdmobAdPlacements::RewardedPlacement;
            a.splashSceneSwitch = A::SplashSceneSwitcher::Disable;  // the items stay in this scene
        });
        Seconds(1.5);  // a rewarded ad is ready
    }
    void TearDown() override {
        // Preferences let go of this fixture's store before it is destroyed.
        PlayerPrefs::Use(nullptr);
        AdsTestWorld::TearDown();
    }
    // A locked pot: the overlay of the parameter's kind on a button, under the item.
    GameObject& Overlay(const std::string& name = "VideoLockPotJelly") {
        // Switched off before its components are added, so the overlay is first enabled by the
        // test, when prefName is already set.
        GameObject& lock = world.CreateObject(name);
        lock.SetActive(false);
        lock.AddComponent<Button>();
        if (GetParam()) lock.AddComponent<RewardedButton>().prefName = "VideoPotJelly";
        else lock.AddComponent<ItemLockStatus>();
        return lock;
    }
    // Where the unlock is stored: a RewardedButton uses its prefName, an ItemLockStatus the name
    // of its object. Tests read through this so that one body serves both.
    std::string Key(const std::string& name = "VideoLockPotJelly") const { return GetParam() ? "VideoPotJelly" : name; }
    void Press(GameObject& lock) { lock.GetComponent<Button>()->onClick.Invoke(); }
    // Counts whole log lines equal to this text; each comparison adds 0 or 1.
    int Shows() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.text == "Rewarded ad full screen content opened.";
        return n;
    }

    MemoryPreferenceStore prefs;
    LogCapture log;
};

TEST_P(RewardedUnlockTest, AVideoWatchedToTheEndUnlocksForGoodAndAnEarlyCloseLeavesItLocked) {
    GameObject& lock = Overlay();
    lock.SetActive(true);
    Press(lock);
    Seconds(2);
    // Two seconds in, the reward has not come yet. The second viewing below runs 5.2 s without a
    // Close(), which is long enough for it.
    Close();  // before the reward
    EXPECT_TRUE(lock.activeSelf());
    EXPECT_EQ(prefs.GetInt(Key()), 0);
    Seconds(1);  // the reload after the early close
    Press(lock);
    Seconds(5.2);
    EXPECT_FALSE(lock.activeSelf());
    EXPECT_EQ(prefs.GetInt(Key()), 1);

    // Next launch: the overlay hides itself as soon as it is enabled.
    GameObject& again = Overlay();
    // A new object with the same key stands in for the next launch: it knows of the unlock only
    // through the stored value.
    again.SetActive(true);
    EXPECT_FALSE(again.activeSelf());
}

TEST_P(RewardedUnlockTest, AnOverlayEnabledManyTimesAsksForOneVideoAPress) {
    GameObject& lock = Overlay();
    // Each enabling is a chance to add another click listener. With the one after the loop there
    // are four, so listeners that piled up would ask four times on a single press.
    for (int i = 0; i < 3; ++i) {
        lock.SetActive(true);
        lock.SetActive(false);
    }
    lock.SetActive(true);
    Press(lock);
    Frames(5);
    EXPECT_EQ(Shows(), 1);
}

TEST_P(RewardedUnlockTest, AnUnlockTheStoreCannotKeepLeavesTheItemLocked) {
    RefusingStore full;
    PlayerPrefs::Use(&full);
    GameObject& lock = Overlay();
    lock.SetActive(true);
    Press(lock);
    Seconds(5.2);
    EXPECT_TRUE(lock.activeSelf());
    // Looked up as ItemLockStatus for both parameters, so a RewardedButton has to be found under
    // that type too.
    EXPECT_FALSE(lock.GetComponent<ItemLockStatus>()->isItemUnlocked);
    // `full` is a local, so the fixture's store goes back in before it leaves scope.
    PlayerPrefs::Use(&prefs);
}

TEST_P(RewardedUnlockTest, ARewardForALockThatIsGoneGrantsNothing) {
    GameObject& lock = Overlay();
    lock.SetActive(true);
    Press(lock);
    // Destroyed after the press and before the reward, so the reward arrives with no overlay left
    // to receive it.
    world.Destroy(lock);
    Seconds(5.2);
    EXPECT_EQ(prefs.GetInt(Key()), 0);
}

INSTANTIATE_TEST_SUITE_P(Overlays, RewardedUnlockTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RewardedButton" : "ItemLockStatus"; });

class InGameAdCallerTest : public tb::testing::AdsTestWorld {
protected:
    void SetUp() override {
        AdsTestWorld::SetUp();
        Facade([](A& a) {
            a.admobAppOpenID.clear();
            a.splashSceneSwitch = A::SplashSceneSwitcher::Disable;
        });
        Seconds(1.5);
        panel = &world.CreateObject("LoadingAdPanel");
        // Hidden before the caller is added, so no countdown starts until a test opens the panel.
        panel->SetActive(false);
        label = &world.CreateObject("Count", &panel->transform()).AddComponent<Text>();
        label->text = "3";
        panel->AddComponent<InGameAdCaller>().Count = *label;
    }
    int Interstitials() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.text == "Showing Interstitial AD";
        return n;
    }
    GameObject* panel = nullptr;
    Text* label = nullptr;
    LogCapture log;
};

// Frame by frame, the label never reads "3" (the scene's starting text), and a
// countdown opened again starts blank, not on the last one's "0".
TEST_F(InGameAdCallerTest, CountsTwoOneZeroThenAsksForTheInterstitialAndHides) {
    for (int run = 1; run <= 2; ++run) {
        panel->SetActive(true);
        std::vector<std::string> seen;
        // The limit of 80 frames ends the loop even if the panel never hides; the checks after it
        // then fail instead of the test hanging.
        for (int frame = 0; frame < 80 && panel->activeSelf(); ++frame) {
            // Keeps a text only when it differs from the last one, so many frames of "2" become
            // one entry.
            if (seen.empty() || seen.back() != label->text) seen.push_back(label->text);
            EXPECT_EQ(Interstitials(), run - 1) << "asked while the panel was still up, frame " << frame;
            Frames(1);
        }
        // The loop stops once the panel is hidden, so a text set in that last frame is picked up
        // here.
        if (seen.back() != label->text) seen.push_back(label->text);
        EXPECT_EQ(seen, (std::vector<std::string>{"", "2", "1", "0"})) << "run " << run;
        EXPECT_EQ(Interstitials(), run);
        EXPECT_FALSE(panel->activeSelf());
        Close();
        Seconds(2);  // a fresh interstitial for the next run
    }
}

TEST_F(InGameAdCallerTest, AHiddenPanelStillAsksAndAReopenedOneAsksOnce) {
    panel->SetActive(true);
    Seconds(1.5);
    panel->SetActive(false);  // hidden midway: the countdown goes on
    Seconds(2);
    EXPECT_EQ(Interstitials(), 1);
    Close();
    Seconds(2);  // a fresh interstitial
    panel->SetActive(true);
    Seconds(1.5);
    panel->SetActive(false);
    // Hiding alone does not stop a countdown, but reopening must replace it. The old one would be
    // 4 s along after the next wait (1.5 + 2.5) and would have asked by then.
    panel->SetActive(true);  // restarted: only the new countdown asks
    Seconds(2.5);
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(label->text, "1");
    // Brings the new countdown from 2.5 s, where the label reads "1", to 3.1 s, past its end.
    Seconds(0.6);
    EXPECT_EQ(Interstitials(), 2);
}

}  // namespace
}  // namespace tb
