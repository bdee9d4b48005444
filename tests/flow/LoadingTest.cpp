#include "flow/Loading.h"

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "audio/SoundManagerPernix_9.h"
#include "flow/MenuLayer.h"
#include "flow/MoveToNext.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/TweenManager.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "state/SceneList.h"

namespace tb {
namespace {

// Counts the interstitials the loading screen asks for.
struct CountingProvider : IAdsProvider {
    // Points into the fixture, so the count can be read whatever becomes of the provider.
    int* interstitials;
    explicit CountingProvider(int* n) : interstitials(n) {}
    void Initialize() override {}
    bool ShowBannerAd(AdCallback, AdCallback, AdCallback) override { return false; }
    // Accepts the request but runs none of the callbacks, so a pass that still reaches its next
    // scene did so without hearing back from the ad.
    bool ShowInterstitialAd(AdCallback, AdCallback, AdCallback) override {
        ++*interstitials;
        return true;
    }
    bool ShowRewardedAd(AdCallback, AdCallback, AdCallback) override { return false; }
    void LoadBannerAD() override {}
    void LoadInterstitialAD() override {}
    void LoadRewardedAD() override {}
    void LoadAppOpenAD() override {}
    bool CheckRewardIsAvailable() override { return false; }
    bool CheckInterstitialIsAvailable() override { return true; }
    bool CheckBannerIsAvailable() override { return false; }
    void HideBanner() override {}
    void ShowHideBanner() override {}
    void DestroyBanner() override {}
};

class LoadingTest : public ::testing::Test {
protected:
    World world;
    int interstitials = 0;
    float startFill = 0;
    std::vector<float> fillsAtAsk;

    void SetUp() override {
        // The same step that Frames passes to Tick, which lets the tests turn seconds into exact
        // frame counts.
        world.SetFixedFrameTime(1.f / 60.f);
        world.AddSystem(std::make_unique<TweenManager>());
        AudioSystem::Install(world, AudioOutput::Silent);
        RegisterGameScene(world, Scenes::Splash, [this](World& w) {
            GameObject& s = w.CreateObject("Sound");
            auto& m = s.AddComponent<SoundManagerPernix_9>();
            m.efxBackgrondSource = s.AddComponent<AudioSource>();
            m.efxBackgrondSource2 = s.AddComponent<AudioSource>();
            GameObject& a = w.CreateObject("Ads");
            auto& ads = a.AddComponent<AdsManager>();
            ads.accountName = AdsManager::Account::GooglePlay;
            ads.SetProvider(std::make_unique<CountingProvider>(&interstitials));
        });
        RegisterGameScene(world, Scenes::Loading, [this](World& w) {
            GameObject& bar = w.CreateObject("Bar");
            // Read each time the scene is built, so a test must set startFill before it calls
            // Pass.
            bar.AddComponent<Image>().SetFillAmount(startFill);
            auto& loading = w.CreateObject("Loading").AddComponent<Loading>();
            loading.fillImage = bar;
        });
        RegisterGameScene(world, Scenes::MainMenu, [](World&) {});
        RegisterGameScene(world, Scenes::Toys, [](World&) {});
        world.LoadSceneNow(Scenes::Splash.buildIndex);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(1.f / 60.f);
    }
    // Runs one loading pass; returns the frame (from the pass's start) of the ad request, or -1.
    int Pass() {
        int before = interstitials;
        world.LoadSceneNow(Scenes::Loading.buildIndex);
        // 400 frames are more than twice the 180 a bar from empty needs, so the limit only ends a
        // pass that is stuck.
        for (int f = 1; f <= 400; ++f) {
            Frames(1);
            if (interstitials != before) {
                // Plays on well past the end of the bar, so that a second request would show in
                // the count and the next scene is active when the caller looks.
                Frames(400);
                return f;
            }
            // Looked at after the counter, so a request made in the very frame that leaves the
            // scene still counts.
            if (world.activeScene().name != "Loading") return -1;
        }
        return -1;
    }
};

TEST_F(LoadingTest, FirstPassAfterLaunchAsksForNoAdAndLaterOnesAskOnceAtHalfFill) {
    EXPECT_EQ(Pass(), -1);
    EXPECT_EQ(world.activeScene().name, "MainMenu");
    EXPECT_FALSE(SoundManagerPernix_9::instance->Noads);
    // Later passes: exactly one request, in the first frame whose fill reaches 0.5.
    EXPECT_EQ(Pass(), 90);  // 1 -> 0.5 of the 3 s bar is 1.5 s of 1/60 s frames
    EXPECT_EQ(interstitials, 1);
    // Picks the scene that follows the loading screen; the first pass, with the name untouched,
    // went to MainMenu.
    SoundManagerPernix_9::instance->SceneName = "toys";
    EXPECT_EQ(Pass(), 90);
    EXPECT_EQ(interstitials, 2);
    EXPECT_EQ(world.activeScene().name, "toys");
}

TEST_F(LoadingTest, BarStartingPastHalfAsksOnItsFirstUpdateUnlessFirstPass) {
    startFill = 0.6f;
    EXPECT_EQ(Pass(), -1);
    // Begins after the first pass, so only messages of the second are counted.
    LogCapture log;
    EXPECT_EQ(Pass(), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "ADS"), 1);
}

TEST_F(LoadingTest, PlaysTheLoadingTuneAtFullVolumeAndFillsTheBar) {
    world.LoadSceneNow(Scenes::Loading.buildIndex);
    Frames(30);
    auto* sound = SoundManagerPernix_9::instance.Get();
    EXPECT_FLOAT_EQ(sound->efxBackgrondSource->volume(), 1.f);
    auto* bar = GameObject::Find("Bar")->GetComponent<Image>();
    // 30 of 180 frames is a sixth of the bar, about 0.1667.
    EXPECT_NEAR(bar->fillAmount(), 30.f / 180.f, 1e-4f);
}

TEST_F(LoadingTest, MenuLayerIsHiddenWhileTheLoadingScreenShows) {
    GameObject& layer = world.CreateObject("Menu layer");
    // The layer has to outlive the change from Splash to Loading and then to MainMenu to be
    // checked in each.
    world.DontDestroyOnLoad(layer);
    MenuLayer::current = layer;
    world.LoadSceneNow(Scenes::Loading.buildIndex);
    // Checked before any frame has run: loading the scene is enough to hide the layer.
    EXPECT_FALSE(layer.activeSelf());
    Frames(200);
    EXPECT_EQ(world.activeScene().name, "MainMenu");
    EXPECT_TRUE(layer.activeSelf());
    // The handle is static and the layer belongs to this test's world, so it must not be left for
    // the next test.
    MenuLayer::current.Reset();
}

TEST_F(LoadingTest, MoveToNextLoadsTheLoadingScreenAfterTwoSecondsUnlessDisabled) {
    world.CreateObject("Mover").AddComponent<MoveToNext>();
    Frames(120);  // it starts in the first frame and waits 2 s from there
    EXPECT_EQ(world.activeScene().name, "Splash");
    Frames(1);
    EXPECT_EQ(world.activeScene().name, "Loading");

    world.LoadSceneNow(Scenes::Splash.buildIndex);
    auto& stopped = world.CreateObject("Mover").AddComponent<MoveToNext>();
    Frames(60);
    // Stopped after 1 s, halfway through the wait; the 120 frames that follow go past the moment
    // when the load would have come.
    stopped.SetEnabled(false);
    Frames(120);
    EXPECT_EQ(world.activeScene().name, "Splash");
}

}  // namespace
}  // namespace tb
