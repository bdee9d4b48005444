/*
 * Drives a countdown panel through fixed 0.02 s frames and checks when its label changes, when it
 * asks for an interstitial and when it closes. SetUp wraps an ads facade around a provider that
 * counts requests into the fixture's interstitials field, so a test reads the count straight from
 * there. The tests open the panel themselves and move time on with Run.
 */
#include "ads/InGameAdCaller.h"

#include <gtest/gtest.h>

#include <memory>

#include "ads/AdsManager.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace tb {
namespace {

// Counts the interstitials asked for; shows none.
class CountingProvider : public IAdsProvider {
public:
    // Holds a reference to the fixture's counter, so the count stays readable after the provider
    // has been moved into the facade.
    explicit CountingProvider(int& interstitials) : interstitials_(interstitials) {}
    void Initialize() override {}
    bool ShowBannerAd(AdCallback, AdCallback, AdCallback) override { return false; }
    bool ShowInterstitialAd(AdCallback, AdCallback, AdCallback) override {
        ++interstitials_;
        return false;
    }
    bool ShowRewardedAd(AdCallback, AdCallback, AdCallback) override { return false; }
    void LoadBannerAD() override {}
    void LoadInterstitialAD() override {}
    void LoadRewardedAD() override {}
    void LoadAppOpenAD() override {}
    bool CheckRewardIsAvailable() override { return false; }
    bool CheckInterstitialIsAvailable() override { return false; }
    bool CheckBannerIsAvailable() override { return false; }
    void HideBanner() override {}
    void ShowHideBanner() override {}
    void DestroyBanner() override {}

private:
    int& interstitials_;
};

// The countdown panel with its label, closed, and a facade with an account.
class InGameAdCallerTest : public ::testing::Test {
protected:
    World world;
    GameObject* panel = nullptr;
    Text* count = nullptr;
    int interstitials = 0;

    void SetUp() override {
        World::Construction build(world);
        auto& ads = world.CreateObject("Ads").AddComponent<AdsManager>();
        ads.accountName = AdsManager::Account::GooglePlay;
        ads.SetProvider(std::make_unique<CountingProvider>(interstitials));
        panel = &world.CreateObject("LoadingAdPanel");
        count = &world.CreateObject("Count", &panel->transform()).AddComponent<Text>();
        count->text = "3";
        panel->AddComponent<InGameAdCaller>().Count = *count;
        panel->SetActive(false);
    }
    void TearDown() override { AdsManager::Instance.Reset(); }
    // Rounds to whole frames: 0.96 s gives 48 ticks and 0.04 s gives 2. Without the added half, a
    // quotient just under a whole number would lose a frame.
    void Run(float seconds) {
        for (int k = 0; k < int(seconds / 0.02f + 0.5f); ++k) world.Tick(0.02f);
    }
};

TEST_F(InGameAdCallerTest, CountsTwoOneZeroThenAsksOnceAndCloses) {
    world.Tick(0.02f);
    panel->SetActive(true);
    const char* labels[] = {"2", "1", "0"};
    for (const char* label : labels) {
        // After 48 of the second's 50 frames the label must still be the old one; the last two
        // bring the change, which pins the step to within 0.04 s.
        Run(0.96f);
        EXPECT_NE(count->text, label);
        Run(0.04f);
        EXPECT_EQ(count->text, label);
    }
    EXPECT_EQ(interstitials, 1);
    EXPECT_FALSE(panel->activeSelf());
    // Another 150 frames, as long as a whole count, to show that the request isn't repeated.
    Run(3.f);
    EXPECT_EQ(interstitials, 1);
}

TEST_F(InGameAdCallerTest, ClosedPanelStillCountsToItsAd) {
    world.Tick(0.02f);
    panel->SetActive(true);
    Run(1.5f);
    panel->SetActive(false);
    // The two runs add up to 3.1 s, so the 2 s and 3 s marks both pass while the panel is closed.
    Run(1.6f);
    EXPECT_EQ(count->text, "0");
    EXPECT_EQ(interstitials, 1);
}

// Opening the panel again starts afresh: the earlier count neither closes
// it early nor asks for a second ad.
TEST_F(InGameAdCallerTest, ReopeningRestartsTheCount) {
    world.Tick(0.02f);
    panel->SetActive(true);
    Run(2.f);
    panel->SetActive(false);
    panel->SetActive(true);
    Run(2.f);
    // Now 4 s after the first opening but 2 s after the second: a surviving first count would have
    // reached its ad at 3 s and closed the panel.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(count->text, "1");
    EXPECT_EQ(interstitials, 0);
    Run(1.f);
    EXPECT_EQ(interstitials, 1);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace tb
