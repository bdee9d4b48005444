/*
 * Follows banners from loading to removal on the simulated network. Each test creates a
 * BannerView, loads it and steps frames, then compares the recorded events with the banner list
 * that network.Screen() reports. A load answers after 10 frames, and the impression and paid
 * events follow two frames after the banner becomes visible, so Frames(12) brings a banner to
 * rest. Hiding, destroying or dropping a banner changes the screen at once, without a frame.
 */
#include "platform/ads/BannerView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/AdTestWorld.h"

namespace tb {
namespace {

using tb::testing::AdEvent;
using Names = std::vector<std::string>;

class BannerViewTest : public tb::testing::AdTestWorld {
protected:
    // Watch is attached before the caller can load, so no event of the banner is missed.
    std::shared_ptr<BannerView> Banner(AdPosition position = AdPosition::Bottom, std::string id = "banner-unit") {
        auto banner = BannerView::Create(std::move(id), AdSize::Banner(), position);
        Watch(*banner);
        return banner;
    }
};

TEST_F(BannerViewTest, ALoadedBannerIsOnScreenAndRecordsAnImpression) {
    auto banner = Banner(AdPosition::Top);
    banner->LoadAd({});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(network.Screen().banners.empty());
    Frames(10);
    EXPECT_EQ(events, (std::vector<AdEvent>{{"loaded", 9}}));
    EXPECT_TRUE(banner->loaded());
    EXPECT_EQ(banner->GetResponseInfo().ToString(), "{ResponseId: test-banner-1, Adapter: TestAdapter}");
    EXPECT_EQ(network.Screen().banners,
              (std::vector<AdScreenBanner>{{banner->id(), "banner-unit", AdSize{320, 50}, AdPosition::Top, 0, 0}}));
    EXPECT_FALSE(network.coveringScreen());  // banners never cover the game
    Frames(2);
    EXPECT_EQ(Seen(), (Names{"loaded", "impression", "paid"}));
}

// The impression is tied to visibility and not to loading. Twenty frames hidden bring only
// "loaded", and the two-frame wait starts at Show. Each loaded ad counts one impression, so hiding
// and showing it again adds none.
TEST_F(BannerViewTest, AHiddenBannerRecordsItsImpressionWhenShown) {
    auto banner = Banner();
    banner->Hide();
    banner->LoadAd({});
    Frames(20);
    EXPECT_EQ(Seen(), Names{"loaded"});
    EXPECT_TRUE(network.Screen().banners.empty());
    banner->Show();
    EXPECT_EQ(network.Screen().banners.size(), 1u);
    Frames(2);
    EXPECT_EQ(Seen(), (Names{"loaded", "impression", "paid"}));
    banner->Hide();
    banner->Show();  // the same ad again: no second impression
    Frames(10);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(BannerViewTest, AClickReportsTheLandingPageOpeningAndClosing) {
    auto banner = Banner();
    banner->LoadAd({});
    // 10 frames for the load and two for the impression; clearing after them leaves only what the
    // click causes.
    Frames(12);
    events.clear();
    EXPECT_TRUE(network.PressButton(AdOverlayNames::kBanner));
    Frames(1);
    EXPECT_EQ(Seen(), (Names{"clicked", "opened"}));
    Frames(2);
    EXPECT_EQ(Seen(), (Names{"clicked", "opened", "closed"}));
}

TEST_F(BannerViewTest, ADestroyedBannerLeavesTheScreenAndFallsSilent) {
    auto banner = Banner();
    banner->LoadAd({});
    Frames(10);
    banner->Destroy();  // with its impression still to come
    EXPECT_TRUE(network.Screen().banners.empty());
    EXPECT_FALSE(network.PressButton(AdOverlayNames::kBanner));
    Frames(20);
    EXPECT_EQ(Seen(), Names{"loaded"});
    // A destroyed banner stays dead: a new load gets no answer, not even an error.
    banner->LoadAd({});
    Frames(20);
    EXPECT_EQ(Seen(), Names{"loaded"});
}

TEST_F(BannerViewTest, ADroppedBannerLeavesTheScreen) {
    auto banner = Banner();
    banner->LoadAd({});
    Frames(10);
    ASSERT_EQ(network.Screen().banners.size(), 1u);
    // This is the test's only reference. The banner leaves the screen at once, which shows that
    // the network does not keep a banner alive.
    banner.reset();
    EXPECT_TRUE(network.Screen().banners.empty());
    Frames(10);  // its pending impression goes with it
    EXPECT_EQ(Seen(), Names{"loaded"});
}

// The slow load is due at frame 120 and its replacement at frame 10. 200 frames pass both, so an
// old answer that survived would raise the count to two.
TEST_F(BannerViewTest, ALaterLoadReplacesAnAnswerStillToCome) {
    auto banner = Banner();
    network.SetMode(AdNetworkMode::All(AdBehaviour::Slow));
    banner->LoadAd({});
    network.SetMode({});
    banner->LoadAd({});
    Frames(200);
    const Names seen = Seen();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "loaded"), 1);
    EXPECT_EQ(banner->GetResponseInfo().responseId, "test-banner-1");
}

TEST_F(BannerViewTest, AFailedLoadKeepsTheAdOnShow) {
    auto banner = Banner();
    banner->LoadAd({});
    Frames(12);
    // The mode changes after the first ad is up, so only the second load fails. That failure is
    // reported, and the earlier ad stays on screen.
    network.SetMode(*AdNetworkMode::Parse("banner=no-fill"));
    banner->LoadAd({});
    Frames(10);
    EXPECT_EQ(Seen(), (Names{"loaded", "impression", "paid", "load failed: No fill."}));
    EXPECT_EQ(network.Screen().banners.size(), 1u);
}

TEST_F(BannerViewTest, ABannerAtAPointKeepsItsCoordinates) {
    auto banner = BannerView::Create("rect-unit", AdSize{250, 250}, 10, 20);
    banner->LoadAd({});
    Frames(10);
    const AdScreen screen = network.Screen();
    ASSERT_EQ(screen.banners.size(), 1u);
    const AdScreenBanner& shown = screen.banners[0];
    // Creating a banner from coordinates sets its position to Custom, so x and y tell where it
    // goes.
    EXPECT_EQ(shown.position, AdPosition::Custom);
    EXPECT_EQ(shown.size, (AdSize{250, 250}));
    EXPECT_EQ(shown.x, 10);
    EXPECT_EQ(shown.y, 20);
}

TEST_F(BannerViewTest, UnderAFullScreenAdNoBannerTakesAPress) {
    auto banner = Banner();
    banner->LoadAd({});
    // Waiting for the interstitial also gives the banner the 10 frames it needs to load. Without
    // that, the refused press below would prove nothing, as there would be no banner to press.
    auto ad = Loaded(AdKind::Interstitial);
    ASSERT_TRUE(ad);
    Show(*ad);
    EXPECT_FALSE(network.PressButton(AdOverlayNames::kBanner));
    EXPECT_TRUE(network.PressButton(AdOverlayNames::kCloseButton));
    EXPECT_TRUE(network.PressButton(AdOverlayNames::kBanner));
}

}  // namespace
}  // namespace tb
