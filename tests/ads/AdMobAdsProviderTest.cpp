/*
 * Drives the AdMob provider, mostly through AdsManager, against a simulated ad network, and checks
 * what covers the screen, which loads were requested and which callbacks ran. Tests that need a
 * special network mode set it before building the facade, so the very first loads already follow
 * it. After that they step time with Seconds or Frames, dismiss ads with Close and imitate leaving
 * and returning to the game with focus events. The last test needs none of this and calls the
 * mediation provider directly.
 */
#include "ads/AdMobAdsProvider.h"

#include <gtest/gtest.h>

#include "ads/AdmobMediationAdsProvider.h"
#include "ads/AdmobRectBanner.h"
#include "ads/AdsTestWorld.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

using A = AdsManager;

class AdMobAdsProviderTest : public tb::testing::AdsTestWorld {
protected:
    // App-open ads only, so the screen shows nothing else.
    AdsManager& AppOpenOnly(std::function<void(AdsManager&)> tune = {}) {
        // The tuning runs after the placement is set, so a test can override either.
        return Facade([&](A& a) {
            a.admobAdPlacement = A::AdmobAdPlacements::AppOpenPlacement;
            if (tune) tune(a);
        });
    }
    // The kind is looked at only once something covers the screen.
    bool AppOpenOnScreen() const { return network.coveringScreen() && network.Screen().kind == AdKind::AppOpen; }
};

TEST_F(AdMobAdsProviderTest, TheColdStartAppOpenAdShowsOnceWhileTheSplashIsUp) {
    AppOpenOnly();
    Seconds(1.5);  // init 0.3 s, load 0.5 s
    ASSERT_TRUE(AppOpenOnScreen());
    EXPECT_EQ(network.Screen().adUnitId, "toybrew-test/app-open-1");
    EXPECT_TRUE(Provider()->showAppOpenOnFirstOpen());
    Close();
    // The next one loads at once, but waits for the game to come back to the front.
    Seconds(3);
    EXPECT_FALSE(network.coveringScreen());
    // The first load was the cold-start ad; the second began after the close and is finished by
    // now, so only the missing focus event keeps it off the screen.
    EXPECT_EQ(LoadsOf(AdKind::AppOpen), 2);
    world.SendApplicationFocus(false);
    world.SendApplicationFocus(true);
    EXPECT_TRUE(AppOpenOnScreen());
}

struct TierCase {
    std::string mode;
    std::vector<std::string> tried;
    std::string shown;  // empty: none
    int nextTier;       // a success moves on to the next id, a walk that failed throughout starts over
};
class AdMobAppOpenTierTest : public AdMobAdsProviderTest, public ::testing::WithParamInterface<TierCase> {};

// The lists are compared whole, so an extra retry within the three seconds would fail the test as
// much as a skipped id.
TEST_P(AdMobAppOpenTierTest, TriesEachIdOnceInOrderAndWrapsToTheFirst) {
    network.SetMode(*AdNetworkMode::Parse(GetParam().mode));
    AppOpenOnly();
    Seconds(3);
    std::vector<std::string> tried;
    // Loads of every kind are collected, which also shows that this placement requests nothing but
    // app-open ads.
    for (const auto& l : network.Loads()) tried.push_back(l.adUnitId);
    EXPECT_EQ(tried, GetParam().tried);
    EXPECT_EQ(Provider()->appOpenTierIndex(), GetParam().nextTier);
    EXPECT_EQ(AppOpenOnScreen(), !GetParam().shown.empty());
    if (!GetParam().shown.empty()) {
        EXPECT_EQ(network.Screen().adUnitId, GetParam().shown);
    }
}

// With two ids, a fill on the first leaves the index at 1. When the first has no fill, the second
// is tried and shown, and moving on from it wraps the index to 0. When both fail, nothing shows
// and the index is 0 again.
INSTANTIATE_TEST_SUITE_P(
    Tiers, AdMobAppOpenTierTest,
    ::testing::Values(
        TierCase{"fill", {"toybrew-test/app-open-1"}, "toybrew-test/app-open-1", 1},
        TierCase{"unit:toybrew-test/app-open-1=no-fill", {"toybrew-test/app-open-1", "toybrew-test/app-open-2"},
                 "toybrew-test/app-open-2", 0},
        TierCase{"app-open=error", {"toybrew-test/app-open-1", "toybrew-test/app-open-2"}, "", 0}));

TEST_F(AdMobAdsProviderTest, AnEmptyAppOpenListIsRefusedWithoutALoad) {
    LogCapture log;
    AppOpenOnly([](A& a) { a.admobAppOpenID.clear(); });
    Seconds(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "App open ad id list is empty."));
    EXPECT_EQ(LoadsOf(AdKind::AppOpen), 0);
}

TEST_F(AdMobAdsProviderTest, ASlowAppOpenAdAfterTheSwitchWaitsForFocus) {
    network.SetMode(*AdNetworkMode::Parse("app-open=slow"));
    AdsManager& ads = AppOpenOnly();
    Seconds(8);  // the switch at 6 s, the ad at 6.3 s
    EXPECT_TRUE(ads.isSceneSwitchedForAppOpen);
    EXPECT_FALSE(network.coveringScreen());
    // Losing focus must not bring up the waiting ad; only the return does.
    world.SendApplicationFocus(false);
    EXPECT_FALSE(network.coveringScreen());
    world.SendApplicationFocus(true);
    EXPECT_TRUE(AppOpenOnScreen());
}

TEST_F(AdMobAdsProviderTest, ReturningFromAnInterstitialOpensTheGateOnlyASecondAfterItCloses) {
    AdsManager& ads = Facade([](A& a) { a.admobAppOpenID = {"toybrew-test/app-open-1"}; });
    Seconds(1.5);
    ASSERT_TRUE(AppOpenOnScreen());
    Close();
    Seconds(3);  // the gate opens 2 s after the close; the next app-open ad has loaded
    int closed = 0;
    ads.ShowInterstitial([&](const std::string& text) {
        EXPECT_EQ(text, "Interstitial Shown");
        ++closed;
    });
    Frames(3);
    ASSERT_TRUE(network.coveringScreen());
    // The gate is already shut while the interstitial is up, so the focus event that follows its
    // close finds it shut.
    EXPECT_FALSE(AdMobAdsProvider::_isAbleToShowAppOpenAd);
    Close();
    EXPECT_EQ(closed, 1);
    world.SendApplicationFocus(true);  // back from the interstitial: no app-open ad
    EXPECT_FALSE(network.coveringScreen());
    // Just past the one-second delay. The same focus event that did nothing before now shows the
    // ad, so time alone made the difference.
    Seconds(1.1);
    world.SendApplicationFocus(true);
    EXPECT_TRUE(AppOpenOnScreen());
}

TEST_F(AdMobAdsProviderTest, WithRewardedPlacementTheGateStaysShutAfterTheFirstFullScreenAd) {
    AdsManager& ads = Facade([](A& a) { a.admobAdPlacement = A::AdmobAdPlacements::RewardedPlacement; });
    Seconds(1.5);
    ads.ShowRewardAd([](const std::string&) {});
    // Long enough for the rewarded ad to be earned before it is closed.
    Seconds(5.5);
    Close();
    // Longer than both delays after which the gate opens in the interstitial test (1 s and 2 s),
    // so a gate still shut here is not merely late.
    Seconds(3);
    EXPECT_FALSE(AdMobAdsProvider::_isAbleToShowAppOpenAd);
    EXPECT_GE(LoadsOf(AdKind::Rewarded), 2);
}

TEST_F(AdMobAdsProviderTest, ARewardedAdClosedEarlyGrantsNothingAndLoadsAnotherForTheRetry) {
    AdsManager& ads = Facade([](A& a) { a.admobAdPlacement = A::AdmobAdPlacements::RewardedPlacement; });
    Seconds(1.5);
    std::vector<std::string> rewards;
    auto reward = [&](const std::string& text) { rewards.push_back(text); };
    ASSERT_TRUE(ads.CheckRewardIsAvailable());
    ads.ShowRewardAd(reward);
    // Too short to earn the reward, which takes until some point before 5.2 s in the second
    // showing below.
    Seconds(3);
    Close();
    EXPECT_TRUE(rewards.empty());
    // The replacement is requested at the close itself but has had no time to arrive, so the count
    // is already 2 while availability is still false.
    EXPECT_EQ(LoadsOf(AdKind::Rewarded), 2);
    EXPECT_FALSE(ads.CheckRewardIsAvailable());
    Seconds(1);
    ASSERT_TRUE(ads.CheckRewardIsAvailable());
    ads.ShowRewardAd(reward);
    // The reward arrives while the ad is still up, without waiting for the close.
    Seconds(5.2);
    EXPECT_EQ(rewards, (std::vector<std::string>{"Rewarded Completed"}));
    // The reload 2 s after the reward leaves the ad on the screen until the player closes it.
    Seconds(2.5);
    EXPECT_TRUE(network.coveringScreen());
    Close();
    Seconds(1);
    // Closing after the reward must not grant it a second time.
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(ads.CheckRewardIsAvailable());
}

TEST_F(AdMobAdsProviderTest, AShowWithNothingReadyAnswersFalseAndStartsALoad) {
    network.SetMode(AdNetworkMode::All(AdBehaviour::NoFill));
    AdsManager& ads = Facade();
    Seconds(2);
    // Counted after the start-up loads have been refused, so the differences below belong to the
    // two show calls alone.
    const int interstitials = LoadsOf(AdKind::Interstitial), rewardeds = LoadsOf(AdKind::Rewarded);
    LogCapture log;
    bool called = false;
    auto mark = [&](const std::string&) { called = true; };
    EXPECT_FALSE(Provider()->ShowInterstitialAd(mark, mark, mark));
    EXPECT_FALSE(Provider()->ShowRewardedAd(mark, mark, mark));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Rewarded ad is not ready yet."));
    EXPECT_EQ(LoadsOf(AdKind::Interstitial), interstitials + 1);
    EXPECT_EQ(LoadsOf(AdKind::Rewarded), rewardeds + 1);
    // Gives the newly started loads time to fail as well; a callback that came late would be
    // caught here.
    Seconds(2);
    EXPECT_FALSE(called);
    EXPECT_FALSE(network.coveringScreen());
    (void)ads;
}

TEST_F(AdMobAdsProviderTest, AFailedInitialisationPreloadsNothing) {
    network.SetMode(*AdNetworkMode::Parse("init=error"));
    LogCapture log;
    Facade();
    // Well past the 0.3 s a normal start needs, so preloads would have been requested by now.
    Seconds(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Google Mobile Ads initialization failed."));
    EXPECT_FALSE(Provider()->initialized());
    EXPECT_TRUE(network.Loads().empty());
}

TEST_F(AdMobAdsProviderTest, ARectBannerShowsWhileEnabled) {
    Facade([](A& a) {
        a.admobAdPlacement = A::AdmobAdPlacements::None;
        a.admobRectBannerID = "toybrew-test/rect-banner";
    });
    GameObject& holder = world.CreateObject("Rect");
    LogCapture log;
    auto& rect = holder.AddComponent<AdmobRectBanner>();
    rect.rectBannerPosition = AdmobRectBanner::RectBannerPosition::Center;
    // Switching the holder off and on enables the banner again with its position already set.
    holder.SetActive(false);
    holder.SetActive(true);
    Seconds(1);
    // No other placement is active, so this one must be the only banner on screen.
    ASSERT_EQ(network.Screen().banners.size(), 1u);
    EXPECT_EQ(network.Screen().banners[0].size, (AdSize{250, 250}));
    EXPECT_EQ(network.Screen().banners[0].adUnitId, "toybrew-test/rect-banner");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Rect Banner Loaded!"));
    holder.SetActive(false);
    EXPECT_TRUE(network.Screen().banners.empty());
}

TEST(AdmobMediationAdsProviderTest, EveryOperationSaysNotImplementedAndAnswersFalse) {
    LogCapture log;
    AdmobMediationAdsProvider p;
    p.Initialize();
    EXPECT_FALSE(p.ShowRewardedAd({}, {}, {}));
    EXPECT_FALSE(p.CheckInterstitialIsAvailable());
    // One error for each of the three calls, Initialize included.
    EXPECT_EQ(log.Count(LogLevel::Error, "Not implemented."), 3);
}

}  // namespace
}  // namespace tb
