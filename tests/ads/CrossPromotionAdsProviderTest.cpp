#include "ads/CrossPromotionAdsProvider.h"

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AdsTestWorld.h"
#include "ads/CrossPromotionManager.h"
#include "platform/services/DataFolder.h"
#include "platform/services/TempFolder.h"

namespace tb {
namespace {

class CrossPromotionAdsProviderTest : public tb::testing::AdsTestWorld {};

// With a house-ads link the facade serves house ads only: the ad network is
// never asked for anything, and what the house ads lack answers no.
TEST_F(CrossPromotionAdsProviderTest, ALinkPutsTheHouseAdsInPlaceOfTheNetwork) {
    tb::testing::TempFolder data;
    DataFolder::SetPersistent(data.Path());
    LogCapture log;
    AdsManager& ads = Facade([](AdsManager& a) { a.crossPromotionLink = "http://127.0.0.1:1/list.json"; });
    Frames(20);
    auto* house = dynamic_cast<CrossPromotionAdsProvider*>(ads.provider());
    ASSERT_TRUE(house);
    EXPECT_TRUE(house->IsAdProviderInitialized());
    auto* manager = ads.gameObject().GetComponent<CrossPromotionManager>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->_plistLink, "http://127.0.0.1:1/list.json");
    EXPECT_EQ(manager->_accountName, "GooglePlay");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "CrossPromotion Initialized..."));
    EXPECT_TRUE(network.Loads().empty());
    EXPECT_FALSE(ads.CheckRewardIsAvailable());
    EXPECT_FALSE(ads.CheckInterstitialIsAvailable());
    ads.ShowInterstitial();
    ads.ShowHideBanner();
    ads.ShowBanner();
    EXPECT_FALSE(manager->IsInterstitialOnShow());
    EXPECT_TRUE(network.Loads().empty());
}

}  // namespace
}  // namespace tb
