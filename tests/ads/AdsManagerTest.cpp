/*
 * Drives the ads facade through a simulated network and a two-scene world, checking what it
 * refuses, when it starts a provider and when it leaves the splash. A test builds the facade with
 * its settings changed before it wakes, then advances frames and reads the log, the active scene
 * and the network's records. Time is simulated at 20 frames a second, so the timing checks sit a
 * few frames either side of a limit. A log capture sees only what is logged after it is created,
 * so where it is opened decides which messages count.
 */
#include "ads/AdsManager.h"

#include <gtest/gtest.h>

#include "ads/AdsTestWorld.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

using A = AdsManager;

class AdsManagerTest : public tb::testing::AdsTestWorld {};

// Every request, as a caller would make it; the queries answer false when turned away.
void EveryRequest(AdsManager& ads) {
    // One flag serves all the callbacks, so a refused request that still reported back through one
    // of them would fail the check at the end.
    bool called = false;
    auto mark = [&](const std::string&) { called = true; };
    ads.ShowInterstitial(mark, mark, mark);
    ads.ShowBanner(mark, mark, mark);
    ads.ShowRewardAd(mark, mark, mark, "any placement");
    EXPECT_FALSE(ads.CheckInterstitialIsAvailable());
    EXPECT_FALSE(ads.CheckRewardIsAvailable());
    ads.DestroyBanner();
    ads.HideBanner();
    ads.ShowHideBanner();
    EXPECT_FALSE(called);
}

// EveryRequest makes eight calls and each must log the error once, hence 8. The capture opens
// after the 40 start-up frames, so errors logged while waking are not counted. A request added to
// EveryRequest changes this number and the one in the consent test.
TEST_F(AdsManagerTest, WithoutAnAccountEveryRequestIsRefusedAndNothingLoads) {
    AdsManager& ads = Facade([](A& a) { a.accountName = A::Account::None; });
    Frames(40);
    LogCapture log;
    EveryRequest(ads);
    EXPECT_EQ(log.Count(LogLevel::Error, "No Account Selected!"), 8);
}

TEST_F(AdsManagerTest, ConsentHoldsTheAdsAndTheSwitchUntilContinueThenSwitchesAfterTheSplashTime) {
    // Counts runs of the prefab's factory, which shows that the dialogue is created exactly once.
    int dialogues = 0;
    AdsManager& ads = Facade([&](A& a) {
        a.userConsent = A::UserConsent::ShowConsent;
        a.consentDialogue = Prefab{"Consent", [&](World& w) -> GameObject& {
                                       ++dialogues;
                                       return w.CreateObject("ConsentDialogue");
                                   }};
    });
    Frames(1);
    EXPECT_EQ(dialogues, 1);
    {
        LogCapture log;
        EveryRequest(ads);  // the dialogue is up: no provider yet
        EXPECT_EQ(log.Count(LogLevel::Warning, "AdsManager : ads are not initialised yet."), 8);
    }
    // Ten seconds is well past the six-second splash time, so staying on the splash shows that the
    // countdown has not begun.
    Seconds(10);
    EXPECT_TRUE(network.Loads().empty());
    EXPECT_EQ(Scene(), "Splash");

    ads.OnConsentUser(false, 9);  // no consent: nothing
    Seconds(1);
    EXPECT_EQ(ads.provider(), nullptr);
    ads.OnConsentUser(true, 9);
    EXPECT_EQ(ads.GetUserCurrentAge(), 9);
    ASSERT_NE(Provider(), nullptr);
    // 5.9 s is 118 frames and the switch is due at 120. The further 0.2 s adds 4 frames, reaching
    // 122, so the limit is crossed between the two checks.
    Seconds(5.9);
    EXPECT_EQ(Scene(), "Splash");
    EXPECT_FALSE(ads.isSceneSwitchedForAppOpen);
    Seconds(0.2);
    EXPECT_EQ(Scene(), "Loading");
    EXPECT_TRUE(ads.isSceneSwitchedForAppOpen);
    // The age changes no request.
    EXPECT_EQ(network.requestConfiguration(), RequestConfiguration{});
}

// The splash countdown does not depend on a provider: consent starts it even when the missing
// account is reported as an error. The age passed in is dropped on this path, so it reads 0 and
// not 7.
TEST_F(AdsManagerTest, ConsentWithoutAnAccountStillLeavesTheSplashButStartsNoAds) {
    AdsManager& ads = Facade([](A& a) {
        a.accountName = A::Account::None;
        a.userConsent = A::UserConsent::ShowConsent;
        a.consentDialogue = Prefab{"Consent", [](World& w) -> GameObject& { return w.CreateObject("ConsentDialogue"); }};
    });
    Frames(1);
    LogCapture log;
    ads.OnConsentUser(true, 7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No Account Selected!"));
    Seconds(6.1);
    EXPECT_EQ(Scene(), "Loading");
    EXPECT_EQ(ads.provider(), nullptr);
    EXPECT_EQ(ads.GetUserCurrentAge(), 0);
    EXPECT_TRUE(network.Loads().empty());
}

// A configured splash time, the value the facade ends up with, and whether changing it must log a
// warning.
struct SplashTimeCase {
    int set;
    int kept;
    bool warned;
};
class AdsManagerSplashTimeTest : public tb::testing::AdsTestWorld,
                                 public ::testing::WithParamInterface<SplashTimeCase> {};

TEST_P(AdsManagerSplashTimeTest, IsKeptWithinFiveToNineSeconds) {
    LogCapture log;
    AdsManager& ads = Facade([](A& a) {
        a.splashSceneSwitchTime = GetParam().set;
        a.admobAdPlacement = A::AdmobAdPlacements::None;
    });
    Frames(1);
    // The facade writes the corrected time back to its own field: -3 becomes 5 and 12 becomes 9,
    // while 5 and 9 themselves stay as they are.
    EXPECT_EQ(ads.splashSceneSwitchTime, GetParam().kept);
    int warnings = 0;
    for (const auto& l : log.Lines()) warnings += l.level == LogLevel::Warning;
    // Only the presence of a warning is compared, not how many there are.
    EXPECT_EQ(warnings > 0, GetParam().warned);
    // For a kept time of 5 this is 98 frames after the first one, 99 in all and just short of 100.
    // The next 4 frames pass the limit.
    Seconds(GetParam().kept - 0.1);
    EXPECT_EQ(Scene(), "Splash");
    Seconds(0.2);
    EXPECT_EQ(Scene(), "Loading");
}

INSTANTIATE_TEST_SUITE_P(Times, AdsManagerSplashTimeTest,
                         ::testing::Values(SplashTimeCase{6, 6, false}, SplashTimeCase{5, 5, false},
                                           SplashTimeCase{9, 9, false}, SplashTimeCase{0, 5, true},
                                           SplashTimeCase{-3, 5, true}, SplashTimeCase{12, 9, true}));

TEST_F(AdsManagerTest, ASecondFacadeGoesAndTheFirstKeepsServing) {
    AdsManager& first = Facade();
    Frames(1);
    // A Ref is held instead of a plain reference because the object is destroyed during the next
    // frame; the Ref then tests false.
    Ref<GameObject> second = Facade().gameObject();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::Instance.Get(), &first);
}

// A banner loads in 10 frames, so one second is enough for it to appear. Moving it destroys the
// old banner at once and loads a new one, which is why the screen is empty straight after the call
// and holds a single banner a second later.
TEST_F(AdsManagerTest, BannersMoveBetweenEdgesAndTheLogNamesTheProvider) {
    AdsManager& ads = Facade();
    Seconds(1);
    ASSERT_EQ(network.Screen().banners.size(), 1u);
    EXPECT_EQ(network.Screen().banners[0].position, AdPosition::Bottom);
    LogCapture log;
    ads.ShowBannerAtTop();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Destroy Banner"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AdsManager : Loading Banner Ad... AdMobAdsProvider"));
    EXPECT_TRUE(network.Screen().banners.empty());
    Seconds(1);
    ASSERT_EQ(network.Screen().banners.size(), 1u);
    EXPECT_EQ(network.Screen().banners[0].position, AdPosition::Top);
}

}  // namespace
}  // namespace tb
