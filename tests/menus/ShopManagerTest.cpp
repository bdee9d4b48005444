/*
 * Checks the shop's tabs through a loaded menu: a tap swaps the visible panel and highlight,
 * withdraws any offer and brings back the mark of the chosen pot. It also covers a tab number out
 * of range and a second ShopManager, which must give way to the one in Instance.
 */
#include "menus/ShopManager.h"

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "platform/core/Log.h"

namespace tb {
namespace {

class ShopManagerTest : public test::MenuWorldTest {
protected:
    void SetUp() override {
        MenuWorldTest::SetUp();
        LoadMenu();
        Frames();
        menu.shopPanel->SetActive(true);
    }
    GameObject& Highlight(int tab) const { return menu.tabs[size_t(tab)]->transform().GetChild(0)->gameObject(); }
};

TEST_F(ShopManagerTest, ATabShowsItsPanelAloneAndPutsTheOfferAway) {
    // Sets up an offer by hand, frame and Buy button showing, so that the tab has something to put
    // away.
    GameObject* frame = &menu.potButtons[1]->transform().GetChild(1)->gameObject();
    frame->SetActive(true);
    menu.shop->LockSelelctedImage = frame;
    menu.buy->SetActive(true);
    GameObject& potMark = menu.potButtons[0]->transform().GetChild(0)->gameObject();
    menu.ui->SelelctedPotImage = potMark;
    // Clears earlier taps so that the count below belongs to this one press.
    haptics->Clear();

    Tap(*menu.tabs[1]);
    EXPECT_FALSE(menu.tabPanels[0]->activeSelf());
    EXPECT_TRUE(menu.tabPanels[1]->activeSelf());
    EXPECT_FALSE(Highlight(0).activeSelf());
    EXPECT_TRUE(Highlight(1).activeSelf());
    EXPECT_EQ(menu.shop->SelelctedImage.Get(), &Highlight(1));
    EXPECT_FALSE(menu.buy->activeSelf());
    EXPECT_FALSE(frame->activeSelf());
    EXPECT_TRUE(potMark.activeSelf());
    // Press and release feedback, then the tab's own two taps; the short
    // click of the haptics service is the last sound.
    EXPECT_EQ(haptics->Count(HapticType::LightImpact), 4);
    EXPECT_EQ(sound->efxSource->clip(), sound->click);

    Tap(*menu.tabs[0]);
    EXPECT_TRUE(menu.tabPanels[0]->activeSelf());
    EXPECT_FALSE(menu.tabPanels[1]->activeSelf());
    EXPECT_FALSE(Highlight(1).activeSelf());
}

TEST_F(ShopManagerTest, ATabTheShopHasNoPanelForIsRefused) {
    LogCapture log;
    // Tabs 0 and 1 exist, so 2 is the first number past the end.
    menu.shop->OpenIngridients(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The shop has no tab 2"));
    EXPECT_TRUE(menu.tabPanels[0]->activeSelf());
}

TEST_F(ShopManagerTest, ASecondShopRemovesItself) {
    GameObject& other = world.CreateObject("Shop 2");
    other.AddComponent<ShopManager>();
    // Checked with no frame run: the component goes at once, while its object stays.
    EXPECT_EQ(other.GetComponent<ShopManager>(), nullptr);
    EXPECT_EQ(ShopManager::Instance.Get(), menu.shop);
}

}  // namespace
}  // namespace tb
