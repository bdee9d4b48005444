/*
 * Checks when a rewarded ad grants its reward and when it must not. SetUp loads, watches and shows
 * an ad, so each test starts at the first frame of a 5 s countdown, 100 frames long. The tests
 * then let it run out, close it, destroy it or replace it with a shorter one, and count the
 * "reward" events.
 */
#include "platform/ads/RewardedAd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdTestWorld.h"

namespace tb {
namespace {

using tb::testing::AdEvent;

class RewardedAdTest : public tb::testing::AdTestWorld {
protected:
    void SetUp() override {
        AdTestWorld::SetUp();
        ad = Loaded(AdKind::Rewarded);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use ad
        // without checking it.
        ASSERT_TRUE(ad);
        Watch(*ad);
        shownAt = frame();
        Show(*ad);
    }
    int Rewards() const {
        int n = 0;
        for (const auto& e : events) n += e.what == "reward";
        return n;
    }
    std::shared_ptr<FullScreenAd> ad;
    int shownAt = 0;
};

TEST_F(RewardedAdTest, GrantsItsRewardWhenTheCountdownRunsOut) {
    EXPECT_EQ(network.Screen().secondsLeft, 5);
    // After 99 frames 0.05 s is left. The screen rounds that up and shows 1, so 0 appears only
    // together with the grant.
    Frames(99);
    EXPECT_EQ(Rewards(), 0);
    EXPECT_EQ(network.Screen().secondsLeft, 1);
    Frames(1);  // 5 s after the show
    ASSERT_EQ(Rewards(), 1);
    EXPECT_EQ(events.back(), (AdEvent{"reward", shownAt + 99}));
    EXPECT_TRUE(network.Screen().rewardGranted);
    // The ad stays up until the player closes it.
    EXPECT_TRUE(network.coveringScreen());
    Frames(50);
    EXPECT_TRUE(network.PressButton(AdOverlayNames::kCloseButton));
    Frames(1);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"opened", "impression", "paid", "reward", "closed"}));
    Frames(200);
    EXPECT_EQ(Rewards(), 1);
}

TEST_F(RewardedAdTest, ClosingBeforeTheEndGrantsNothing) {
    // Closes one frame before the grant is due, the latest moment at which the reward is still
    // lost.
    Frames(99);
    EXPECT_TRUE(network.PressButton(AdOverlayNames::kCloseButton));
    Frames(300);
    EXPECT_EQ(Rewards(), 0);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
}

TEST_F(RewardedAdTest, ADestroyedAdGrantsNothing) {
    Frames(50);
    ad->Destroy();
    Frames(300);
    EXPECT_EQ(Rewards(), 0);
}

TEST_F(RewardedAdTest, TheCountdownFollowsTheConfiguredLength) {
    // Only one full-screen ad can show at a time, so the ad from SetUp has to go first. Loaded
    // then clears the events, and 1 s of countdown is 20 frames.
    ad->Destroy();
    network.SetTimings({.rewardCountdown = 1.0});
    auto quick = Loaded(AdKind::Rewarded);
    ASSERT_TRUE(quick);
    Show(*quick);
    EXPECT_EQ(network.Screen().secondsLeft, 1);
    Frames(19);
    EXPECT_EQ(Rewards(), 0);
    Frames(1);
    EXPECT_EQ(Rewards(), 1);
}

}  // namespace
}  // namespace tb
